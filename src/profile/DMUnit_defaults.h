#pragma once
// Factory defaults of the stored records, and the partial resets of a game profile.
//
// Each default sets only the fields it names; every other byte of the record keeps what it
// held (an all-zero image for a new record, the previous content when a profile is reset).
// The values are what the mouse and the stored files expect, odd ones included: the full
// reset and the partial resets deliberately differ (brightness 2, rapid-fire delay 10 in
// the full reset and 5 in the light reset, acceleration 0 and 1, per-profile colours and
// plain red).
//
// The data module binds the three stream handlers to the OnRestoreToDefault events of its
// persistence components and calls the partial resets on its current profile record.

#include "device/pubunit_tellmark_records.h"

#include <QByteArray>
#include <QString>

// The folder of the profile files: "Korbanix Gaming Mouse" in the user's documents folder.
QString GetProfileFolder();

// Record defaults. The group default stores every profile as a file in GetProfileFolder();
// a profile whose folder or macro folder would not fit its 1,024-unit array is stored in
// its registry value instead, with empty folders, so that no cut path is ever used.
void RestoreProfileSettingGroupToDefault(TProfileSettingGroup& group);
// CurrentLanguage follows the system's default language: 1 for Chinese (PRC), 2 for
// Chinese (Taiwan), 0 for every other language.
void RestoreAllSettingInfoToDefault(TALLGAMESINFO& all);
void RestoreGameProfileToDefault(TMOUSEPROFILEINFO& profile);

// OnRestoreToDefault handlers: rewrite the record image held in AStream in place. A shorter
// image is completed with zero bytes to the record's size; bytes beyond the record are kept.
void uiProfileSettingGroupRestoreToDefault(QByteArray& AStream);
void uiProfileAllSettingInfoRestoreToDefault(QByteArray& AStream);
void uiProfileGame1RestoreToDefault(QByteArray& AStream); // for all five game profiles

// The light colour of game profile `profileIndex` (0..4) after a full reset: red, blue,
// yellow, teal, magenta. Any other index leaves the colour as it is.
void ApplyDefaultLedColor(int profileIndex, TMOUSEPROFILEINFO& profile);

// Partial resets of a profile (the data module applies them to its current profile).
// None changes CPILevel or a button record.
void RestoreToDefaultCPISetting(TMOUSEPROFILEINFO& profile);
void RestoreToDefaultLightAndReportAdvancedSetting(TMOUSEPROFILEINFO& profile);
void RestoreToDefaultReportRateSetting(TMOUSEPROFILEINFO& profile);
