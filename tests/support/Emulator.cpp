#include "support/Emulator.h"

#include "support/TempEnv.h"

#include "platform/emuwire.h"

#include <stdexcept>

namespace kxtest {

namespace {

QStringList serveArgs(const QString& socket, const Emulator::Options& options) {
    QStringList args{
        emulatorProgram(), "serve", "--socket", socket, "--interfaces", QString::number(options.interfaces)};
    for (const QString& id : options.hardwareIds)
        args << "--hardware-id" << id;
    if (options.maxFeature) args << "--max-feature" << QString::number(options.maxFeature);
    return args;
}

} // namespace

QString emulatorProgram() {
    return QStringLiteral(KX_PROGRAM_DIR "/kxmouse-emu");
}

Emulator::Emulator(TempEnv& env) : Emulator(env, Options{}) {}

// Its "listening on" line would only clutter the output of tests and benchmarks (stdout goes to
// /dev/null); what it says on stderr (errors, plug and unplug) still shows. It is ready once it
// answers on its socket.
Emulator::Emulator(TempEnv& env, const Options& options)
    : socket_(env.runtimeDir() + "/kxmouse-emu.sock"),
      process_(
          serveArgs(socket_, options),
          [this] {
              QString output;
              return platform::emu::control(socket_, {"reports"}, output);
          },
          true) {
    env.setVar("KX_MOUSE_EMULATOR", socket_.toStdString());
}

QString Emulator::ctl(const QStringList& words) {
    QString output;
    if (!platform::emu::control(socket_, words, output))
        throw std::runtime_error(("kxmouse-emu ctl " + words.join(' ') + ": " + output).toStdString());
    return output;
}

std::vector<Emulator::Report> Emulator::reports() {
    std::vector<Report> result;
    for (const QString& line : ctl({"reports"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f.size() != 4 || line.startsWith('#'))
            throw std::runtime_error("unexpected report line: " + line.toStdString());
        Report r;
        r.set = f[0] == "set";
        r.id = f[1].toInt();
        r.bytes = QByteArray::fromHex(f[3].toLatin1());
        if (r.bytes.size() != f[2].toInt())
            throw std::runtime_error("report length mismatch: " + line.toStdString());
        result.push_back(r);
    }
    return result;
}

void Emulator::clear() {
    ctl({"clear"});
}

QByteArray Emulator::dump(int address, int length) {
    return QByteArray::fromHex(
        ctl({"dump", QString::number(address), QString::number(length)}).trimmed().toLatin1());
}

void Emulator::input(int id, const QByteArray& data) {
    ctl({"input", QString::number(id), QString::fromLatin1(data.toHex())});
}

void Emulator::unplug() {
    ctl({"unplug"});
}

void Emulator::unplugAt(int k) {
    ctl({"unplug-at", QString::number(k)});
}

void Emulator::plug() {
    ctl({"plug"});
}

} // namespace kxtest
