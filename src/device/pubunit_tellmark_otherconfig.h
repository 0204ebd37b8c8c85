#pragma once
// The options of config.ini (in the program folder) that the data module keeps.

#include "device/pubunit_tellmark_records.h"

#include <QStringList>

// Reads [OtherConfig] "NoLogo" (default 0) into `config`, which is cleared first, and the
// entries of [HelpFiles] into `helpFiles` as "language id=file name" lines in file order; a
// key whose value is empty adds no line. A missing file, section or key is no error.
// The list is held beside the record: TOtherConfig::HelpFile never holds a live reference.
void LoadOtherConfig(TOtherConfig& config, QStringList& helpFiles);
