#pragma once
// What the filter driver does with the programs' control requests, played by kxfilter-emu: it
// checks each request as the driver must before using it, keeps the last DPI table and level,
// and logs every request. It moves no pointer: what the driver does with the table is the
// driver's matter.

#include "device/pubunit_tellmark_cpiunit.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include <QByteArray>
#include <QString>

namespace filteremu {

class FilterDriver {
public:
    FilterDriver() = default;
    ~FilterDriver();
    FilterDriver(const FilterDriver&) = delete;
    FilterDriver& operator=(const FilterDriver&) = delete;

    // Appends one line per request to this file from now on.
    bool openLog(const QString& path, QString& error);

    // One request: its status; the bytes go back as they came.
    std::uint32_t handle(std::uint32_t code, const QByteArray& bytes);

    const std::optional<CPI_UNIT>& table() const { return table_; }
    std::optional<std::uint16_t> level() const { return level_; }

private:
    std::uint32_t check(std::uint32_t code, const QByteArray& bytes);
    void log(std::uint32_t code, const QByteArray& bytes, std::uint32_t status);

    std::optional<CPI_UNIT> table_;
    std::optional<std::uint16_t> level_;
    std::FILE* log_ = nullptr;
};

} // namespace filteremu
