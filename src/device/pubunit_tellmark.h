#pragma once
// The device-command unit: the command protocol, the memory map and the profile encoders, and the
// shared records of the profiles.

#include "device/pubunit_tellmark_protocol.h"
