#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <stdexcept>

namespace kxtest {

TempEnv::TempEnv() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
    for (const QString& sub : {home(), configHome(), runtimeDir(), root() + "/machine"}) QDir().mkpath(sub);
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setVar("HOME", home().toStdString());
    setVar("XDG_CONFIG_HOME", configHome().toStdString());
    setVar("XDG_RUNTIME_DIR", runtimeDir().toStdString());
    setVar("KX_MACHINE_REGISTRY_DIR", (root() + "/machine").toStdString());
}

TempEnv::~TempEnv() {
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void TempEnv::setVar(const char* name, std::optional<std::string> value) {
    if (!saved_.count(name)) {
        const char* old = std::getenv(name);
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

} // namespace kxtest
