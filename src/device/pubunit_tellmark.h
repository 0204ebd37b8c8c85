#pragma once
// The shared unit of the device layer and the profile model: records, text helpers, function
// codes, key presets, DPI steps, config.ini options, the device command layer and the filter
// driver's DPI table. Include this header to get all of it.

#include "device/pubunit_tellmark_commands.h"
#include "device/pubunit_tellmark_cpiunit.h"
#include "device/pubunit_tellmark_dpi.h"
#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/pubunit_tellmark_macrofile.h"
#include "device/pubunit_tellmark_memory.h"
#include "device/pubunit_tellmark_otherconfig.h"
#include "device/pubunit_tellmark_presets.h"
#include "device/pubunit_tellmark_protocol.h"
#include "device/pubunit_tellmark_records.h"
#include "device/pubunit_tellmark_text.h"
