#include "filterdriver.h"

#include "device/pubunit_tellmark_protocol.h"
#include "platform/errors.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace filteremu {

FilterDriver::~FilterDriver() {
    if (log_) std::fclose(log_);
}

bool FilterDriver::openLog(const QString& path, QString& error) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "ae");
    if (!f) {
        error = QStringLiteral("cannot open the log %1: %2")
                    .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (log_) std::fclose(log_);
    log_ = f;
    return true;
}

std::uint32_t FilterDriver::handle(std::uint32_t code, const QByteArray& bytes) {
    const std::uint32_t status = check(code, bytes);
    log(code, bytes, status);
    return status;
}

std::uint32_t FilterDriver::check(std::uint32_t code, const QByteArray& bytes) {
    if (code == IOCTL_SET_CPI_UNIT) {
        if (bytes.size() != sizeof(CPI_UNIT)) return ERROR_INVALID_PARAMETER;
        CPI_UNIT table;
        std::memcpy(&table, bytes.constData(), sizeof table);
        if (table.password != DeviceCommandTag) return ERROR_ACCESS_DENIED;
        if (table.CurrentCpi >= CpiLevelCount) return ERROR_INVALID_PARAMETER;
        // The movement bytes must lie inside the input report the driver filters.
        for (std::uint8_t position : {table.X_LowByte, table.X_HighByte, table.Y_LowByte, table.Y_HighByte})
            if (position >= table.ReportLength) return ERROR_INVALID_PARAMETER;
        for (const CPI_RATE& rate : table.XYCpiRate)
            if (rate.X < 0 || rate.Y < 0) return ERROR_INVALID_PARAMETER; // 0..CpiRateMax
        table_ = table;
        level_ = table.CurrentCpi;
        return ERROR_SUCCESS;
    }
    if (code == IOCTL_SET_CURRENT_CPI) {
        if (bytes.size() != sizeof(std::uint16_t)) return ERROR_INVALID_PARAMETER;
        const std::uint16_t level = std::uint16_t(std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8);
        if (level >= CpiLevelCount) return ERROR_INVALID_PARAMETER;
        level_ = level;
        return ERROR_SUCCESS;
    }
    return ERROR_INVALID_FUNCTION;
}

void FilterDriver::log(std::uint32_t code, const QByteArray& bytes, std::uint32_t status) {
    if (!log_) return;
    std::fprintf(log_, "0x%08X %d %u %s\n", unsigned(code), int(bytes.size()), unsigned(status),
                 bytes.toHex().constData());
    std::fflush(log_); // a reader sees each request as soon as it is answered
}

} // namespace filteremu
