#pragma once
// The shared unit of the device layer and the profile model: records, text helpers, function
// codes, key presets, DPI steps, config.ini options and the device command layer. Include this
// header to get all of it.

#include "device/pubunit_tellmark_dpi.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/pubunit_tellmark_macrofile.h"
#include "device/pubunit_tellmark_otherconfig.h"
#include "device/pubunit_tellmark_presets.h"
#include "device/pubunit_tellmark_protocol.h"
#include "device/pubunit_tellmark_records.h"
#include "device/pubunit_tellmark_text.h"
