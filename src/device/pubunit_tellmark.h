#pragma once
// The device-command unit: every part of it in one include.

#include "device/pubunit_tellmark_dpi.h"
#include "device/pubunit_tellmark_functions.h"
