#pragma once
// What the configuration program and the monitor know of each other: the nine identity
// constants and the numbers of the messages that travel between their two windows. Both
// programs include this header; nothing here does anything.
//
// A window is found by its class name (the name of its message endpoint); the same name is the
// name of the program's single-instance lock. On Linux the program files carry no ".exe": the
// file names below are the names of the programs in the one program folder.

#include <QString>

#include <cstdint>

inline const QString CfgMainClassName = QStringLiteral("TKorbanixCfgMain");
inline const QString CfgMainCaption = QStringLiteral("Korbanix_CONFIG_EX");
inline const QString CfgExeName = QStringLiteral("kxcfg");
inline const QString CfgAppTitle = QStringLiteral("Korbanix Gaming Mouse Config");
inline const QString MonMainClassName = QStringLiteral("TKorbanixMonMain");
inline const QString MonMainCaption = QStringLiteral("Korbanix_MONITOR_EX");
inline const QString MonExeName = QStringLiteral("kxmon");
inline const QString MonAppTitle = QStringLiteral("Korbanix Gaming Mouse Monitor");
inline const QString DriverTitle = QStringLiteral("Gaming Mouse Driver");

// Messages between the two windows (numbers above the platform's first user message).
//
// WM_RELOADPROFILE: to the monitor after Apply and a mode switch (0, 0) and after a profile
// click (1, profile index); it reloads the stored records.
inline constexpr std::uint32_t WM_RELOADPROFILE = 7035;
// WM_QUITCONFIG: to the configuration window, posted; it ends without asking.
inline constexpr std::uint32_t WM_QUITCONFIG = 7036;
// WM_LANGUAGECHANGED: to the monitor after every language selection (language index, 0).
inline constexpr std::uint32_t WM_LANGUAGECHANGED = 7037;
// WM_RELOADCURRENTPROFILE: to the configuration window; it reloads the current profile into
// the data module without refreshing its controls.
inline constexpr std::uint32_t WM_RELOADCURRENTPROFILE = 7038;
