#pragma once
// A private set of user folders for one test: $HOME, $XDG_CONFIG_HOME, $XDG_RUNTIME_DIR and
// the machine-wide registry folder all point into a fresh temporary folder, restored after.

#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>

namespace kxtest {

class TempEnv {
public:
    TempEnv();
    ~TempEnv();
    TempEnv(const TempEnv&) = delete;
    TempEnv& operator=(const TempEnv&) = delete;

    QString root() const { return dir_.path(); }
    QString home() const { return root() + "/home"; }
    QString configHome() const { return root() + "/config"; }
    QString runtimeDir() const { return root() + "/run"; }
    QString path(const QString& relative) const { return root() + "/" + relative; }

    // Sets (or with nullopt unsets) a variable for the life of this object.
    void setVar(const char* name, std::optional<std::string> value);

private:
    QTemporaryDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Writes a file (creating its folder) for a test fixture.
void writeFile(const QString& path, const QByteArray& data);

} // namespace kxtest
