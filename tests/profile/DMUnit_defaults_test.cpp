#include "device/pubunit_tellmark_text.h"
#include "profile/DMUnit_defaults.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kFill = 0xAA;

template <typename T> std::unique_ptr<T> filled(std::uint8_t byte) {
    auto record = std::make_unique<T>();
    std::memset(static_cast<void*>(record.get()), byte, sizeof(T));
    return record;
}

template <typename T> const std::uint8_t* bytes(const T& record) {
    return reinterpret_cast<const std::uint8_t*>(&record);
}

constexpr std::size_t kConfig = offsetof(TMOUSEPROFILEINFO, ConfigInfo);
#define CFG(field) (kConfig + offsetof(TMOUSECONFIGINFO, field))
#define CFG_SIZE(field) sizeof(TMOUSECONFIGINFO::field)

// Byte ranges [offset, offset + size) of a record.
using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

bool inRanges(const Ranges& ranges, std::size_t at) {
    for (auto [offset, size] : ranges)
        if (at >= offset && at < offset + size) return true;
    return false;
}

// Every byte outside `changeable` is the same in both images.
template <typename T> void expectOnlyChanged(const T& before, const T& after, const Ranges& changeable) {
    int reported = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        if (!inRanges(changeable, i) && bytes(before)[i] != bytes(after)[i] && reported++ < 5)
            ADD_FAILURE() << "byte " << i << " changed";
}

void expectCpiDefaults(const TMOUSECONFIGINFO& c) {
    const std::uint16_t wanted[] = {400, 800, 1600, 3500};
    const std::uint16_t hardware[] = {500, 750, 1500, 3500};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.CPIState[i].X, wanted[i]);
        EXPECT_EQ(c.CPIState[i].Y, wanted[i]);
        EXPECT_EQ(c.CPIState[i].Enabled, 1);
        EXPECT_EQ(c.HWCPIState[i].X, hardware[i]);
        EXPECT_EQ(c.HWCPIState[i].Y, hardware[i]);
        EXPECT_EQ(c.HWCPIState[i].Enabled, 1);
    }
    for (int i = 4; i < 10; ++i) {
        EXPECT_EQ(c.CPIState[i].X | c.CPIState[i].Y | c.CPIState[i].Enabled, 0) << i;
        EXPECT_EQ(c.HWCPIState[i].X | c.HWCPIState[i].Y | c.HWCPIState[i].Enabled, 0) << i;
    }
    EXPECT_EQ(c.CurrentCPIIndex, 1);
}

TEST(GameProfileDefaults, NewProfileWithTheColourOfProfile3) {
    auto p = filled<TMOUSEPROFILEINFO>(0);
    RestoreGameProfileToDefault(*p);
    ApplyDefaultLedColor(3, *p);
    const TMOUSECONFIGINFO& c = p->ConfigInfo;

    EXPECT_EQ(p->ProfileHeader.FFileVersion, 258);
    EXPECT_EQ(c.ButtonCount, 7);
    const TLEDCONFIG& led = c.LEDConfig;
    EXPECT_EQ((std::vector<int>{led.R, led.G, led.B, led.BRIGHT_LEVEL, led.BREATH_SPEED, led.BREATH_SECOND}),
              (std::vector<int>{0, 96, 96, 2, 2, 0}));
    expectCpiDefaults(c);

    struct Button {
        int no, funcIndex, kind, hw, menu;
    };
    const Button buttons[] = {{0, 0, 1, 1, 1}, {1, 1, 1, 2, 2},   {2, 2, 1, 3, 3},   {3, 3, 1, 5, 4},
                              {4, 4, 1, 4, 5}, {5, 30, 0, 9, 13}, {6, 31, 0, 10, 14}};
    for (int i = 0; i < 7; ++i) {
        const TBUTTONFUNCINFO& b = c.ButtonFuncInfo[i];
        EXPECT_EQ((std::vector<int>{b.ButtonNo, b.FuncIndex, b.FuncKind, b.HWFuncCode, b.MenuCode}),
                  (std::vector<int>{buttons[i].no, buttons[i].funcIndex, buttons[i].kind, buttons[i].hw,
                                    buttons[i].menu}))
            << "button " << i;
    }
    const TBUTTONFUNCINFO& up = c.VWheelButtonFuncInfo[0];
    const TBUTTONFUNCINFO& down = c.VWheelButtonFuncInfo[1];
    EXPECT_EQ((std::vector<int>{up.ButtonNo, up.FuncIndex, up.FuncKind, up.HWFuncCode, up.MenuCode}),
              (std::vector<int>{0, 0, 1, 11, 1}));
    EXPECT_EQ(
        (std::vector<int>{down.ButtonNo, down.FuncIndex, down.FuncKind, down.HWFuncCode, down.MenuCode}),
        (std::vector<int>{1, 1, 1, 12, 2}));

    EXPECT_EQ(c.HWVWheelValue, 1);
    EXPECT_EQ(c.VWheelSpeed, 3);
    EXPECT_EQ(c.DoubleClickSpeed, 550);
    EXPECT_EQ(c.PointerSpeed, 10);
    EXPECT_EQ(c.ReportRate, 125);
    EXPECT_EQ(c.CPILevel, 4);
    EXPECT_EQ(c.PointerAcceleration, 0);
    EXPECT_EQ(c.WheelLedOnOff, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.UseDiffentXY[i], 1);
    EXPECT_EQ(c.ApplyCPISettingEachProfile, 1);
    EXPECT_EQ(c.ApplyAccelaration, 0);
    EXPECT_EQ(c.ApplyDiffirentXY, 0);
    EXPECT_EQ(c.FireKeySpeed, 10);
    EXPECT_EQ(c.FireKeyCount, 2);
    EXPECT_EQ(p->MacroKeyInfoList.nMacroInfoCount, 0);
}

TEST(GameProfileDefaults, ResetKeepsWhatItDoesNotSet) {
    auto zero = filled<TMOUSEPROFILEINFO>(0);
    RestoreGameProfileToDefault(*zero);
    auto p = filled<TMOUSEPROFILEINFO>(kFill);
    RestoreGameProfileToDefault(*p);

    // Every byte is either what the default writes or what the image held.
    int reported = 0;
    for (std::size_t i = 0; i < sizeof(TMOUSEPROFILEINFO); ++i)
        if (bytes(*p)[i] != bytes(*zero)[i] && bytes(*p)[i] != kFill && reported++ < 5)
            ADD_FAILURE() << "byte " << i << " is neither the default nor kept";

    // What must stay.
    const TMOUSECONFIGINFO& c = p->ConfigInfo;
    const Ranges kept = {
        {offsetof(TProfileHeader, FFileType), 56},
        {offsetof(TMOUSEPROFILEINFO, FunctionList), sizeof(TFUNCTIONLIST)},
        {CFG(ButtonFuncInfo) + 10 * sizeof(TBUTTONFUNCINFO), 5 * sizeof(TBUTTONFUNCINFO)},
        {CFG(VWheelButtonFuncInfo), offsetof(TBUTTONFUNCINFO, ButtonNo)},
        {CFG(HWheelButtonFuncInfo), CFG_SIZE(HWheelButtonFuncInfo)},
        {CFG(VWheelType), 4},
        {CFG(HWheelSpeed), 2},
        {CFG(UseSystemPointerSpeedSetting), 2},
        {CFG(CurrentCPIX), 8},
        {CFG(UseDiffentXY) + 4 * 2, 7 * 2},
        {CFG(UseCPIOnScreenFlyShow), 2},
        {CFG(CPIState) + 10 * sizeof(TCPISTATE), sizeof(TCPISTATE)},
        {CFG(HWCPIState) + 10 * sizeof(TCPISTATE), sizeof(TCPISTATE)},
        {CFG(AutoSwitchProfileWhenAppRun), 2 + CFG_SIZE(ApplicationList)},
        {CFG(LEDConfig) + offsetof(TLEDCONFIG, BREATH_SECOND), 3},
        {CFG(ProfilePath), 2 * sizeof(TPROFILE_MACRO_PATH)},
        {offsetof(TMOUSEPROFILEINFO, HWheelFunctionList), 1600},
        {offsetof(TMOUSEPROFILEINFO, MacroKeyInfoList), offsetof(TMACROKEYINFOLIST, nMacroInfoCount)},
        {offsetof(TMOUSEPROFILEINFO, MacroInfoToDevice),
         sizeof(TMACROINFOLIST_TO_DEVICE) + sizeof(TOtherConfig)},
    };
    for (auto [offset, size] : kept)
        for (std::size_t i = offset; i < offset + size; ++i)
            if (bytes(*p)[i] != kFill) {
                ADD_FAILURE() << "byte " << i << " of the range at " << offset << " changed";
                break;
            }
    // The identity fields of buttons 7..9 stay; their parameter areas are cleared.
    for (int i = 7; i < 10; ++i) {
        EXPECT_EQ(c.ButtonFuncInfo[i].MenuCode, static_cast<std::int32_t>(0xAAAAAAAA)) << i;
        EXPECT_EQ(c.ButtonFuncInfo[i].ComboKey.nModifier, 0) << i;
        EXPECT_EQ(c.ButtonFuncInfo[i].Reserved4, 0) << i;
    }
    EXPECT_EQ(c.ButtonFuncInfo[6].Reserved5[0], kFill);
    EXPECT_EQ(c.ButtonFuncInfo[0].Gap3757[0], kFill);
    EXPECT_EQ(c.ButtonFuncInfo[0].MacroInfo.MacroList[0].nKeyType, 0);
    expectCpiDefaults(c);
    EXPECT_EQ(c.LEDConfig.R, 255);
    EXPECT_EQ(c.LEDConfig.G, 0);
    EXPECT_EQ(p->MacroKeyInfoList.nMacroInfoCount, 0);
    EXPECT_EQ(p->MacroKeyInfoList.MacroInfos[0].MacroListCount, static_cast<std::int32_t>(0xAAAAAAAA))
        << "the macros stay in the image";
}

TEST(GameProfileDefaults, ColourOfEachProfile) {
    struct Case {
        int index;
        int r, g, b;
    };
    for (const Case& c : {Case{0, 255, 0, 0}, Case{1, 0, 0, 255}, Case{2, 255, 255, 0}, Case{3, 0, 96, 96},
                          Case{4, 255, 0, 255}, Case{5, 0xAA, 0xAA, 0xAA}, Case{-1, 0xAA, 0xAA, 0xAA}}) {
        auto before = filled<TMOUSEPROFILEINFO>(kFill);
        auto p = filled<TMOUSEPROFILEINFO>(kFill);
        ApplyDefaultLedColor(c.index, *p);
        const TLEDCONFIG& led = p->ConfigInfo.LEDConfig;
        EXPECT_EQ((std::vector<int>{led.R, led.G, led.B}), (std::vector<int>{c.r, c.g, c.b})) << c.index;
        expectOnlyChanged(*before, *p, {{CFG(LEDConfig), 3}});
    }
}

TEST(PartialResets, EachSetsItsFieldsOnly) {
    auto before = filled<TMOUSEPROFILEINFO>(kFill);

    auto p = filled<TMOUSEPROFILEINFO>(kFill);
    RestoreToDefaultCPISetting(*p);
    const TMOUSECONFIGINFO* c = &p->ConfigInfo;
    expectCpiDefaults(*c);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c->UseDiffentXY[i], 0);
    EXPECT_EQ(c->UseDiffentXY[4], 0xAAAA);
    EXPECT_EQ((std::vector<int>{c->ApplyCPISettingEachProfile, c->ApplyAccelaration, c->ApplyDiffirentXY}),
              (std::vector<int>{1, 0, 0}));
    expectOnlyChanged(*before, *p,
                      {{CFG(CPIState), 10 * sizeof(TCPISTATE)},
                       {CFG(HWCPIState), 10 * sizeof(TCPISTATE)},
                       {CFG(CurrentCPIIndex), 4},
                       {CFG(UseDiffentXY), 4 * 2},
                       {CFG(ApplyCPISettingEachProfile), 12}});

    p = filled<TMOUSEPROFILEINFO>(kFill);
    ApplyDefaultLedColor(2, *p);
    RestoreToDefaultLightAndReportAdvancedSetting(*p);
    c = &p->ConfigInfo;
    const TLEDCONFIG& led = c->LEDConfig;
    EXPECT_EQ((std::vector<int>{led.R, led.G, led.B, led.BRIGHT_LEVEL, led.BREATH_SPEED, led.BREATH_SECOND}),
              (std::vector<int>{255, 0, 0, 2, 2, 0xAA}))
        << "red on every profile";
    EXPECT_EQ((std::vector<int>{c->ApplyCPISettingEachProfile, c->ApplyAccelaration, c->ApplyDiffirentXY,
                                c->FireKeySpeed, c->FireKeyCount, c->ReportRate, c->WheelLedOnOff}),
              (std::vector<int>{1, 1, 0, 5, 2, 125, 1}));
    expectOnlyChanged(*before, *p,
                      {{CFG(LEDConfig), 5},
                       {CFG(WheelLedOnOff), 1},
                       {CFG(ReportRate), 2},
                       {CFG(ApplyCPISettingEachProfile), 20}});

    p = filled<TMOUSEPROFILEINFO>(kFill);
    RestoreToDefaultReportRateSetting(*p);
    EXPECT_EQ(p->ConfigInfo.ReportRate, 125);
    expectOnlyChanged(*before, *p, {{CFG(ReportRate), 2}});
}

class StoredDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        env.setVar("XDG_CONFIG_HOME", env.configHome().toStdString());
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
            env.setVar(var, std::nullopt);
    }
    kxtest::TempEnv env;
};

TEST_F(StoredDefaults, ProfileFolderIsInTheDocumentsFolder) {
    EXPECT_EQ(GetProfileFolder(), env.home() + "/Documents/Korbanix Gaming Mouse");
    kxtest::writeFile(env.configHome() + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    EXPECT_EQ(GetProfileFolder(), env.home() + "/Dokumente/Korbanix Gaming Mouse");
}

TEST_F(StoredDefaults, GroupStoresEveryProfileAsAFile) {
    auto g = filled<TProfileSettingGroup>(kFill);
    RestoreProfileSettingGroupToDefault(*g);
    const QString folder = env.home() + "/Documents/Korbanix Gaming Mouse";
    EXPECT_EQ(g->CurrentProfileGroup, 0);
    EXPECT_EQ(g->ProfileIndexOfProfileGroup[0], 0);
    EXPECT_EQ(g->ProfileIndexOfProfileGroup[1], 1);
    for (int i = 0; i < 5; ++i) {
        const TProfileSettingInfo& e = g->ProfileSettingList[i];
        const QString n = QString::number(i + 1);
        EXPECT_EQ(e.EntryFlag, 0);
        EXPECT_EQ(e.StorageKind, StorageKindFile);
        EXPECT_EQ(ReadFixedText(e.FileName), "KXProfile" + n + ".pfd");
        EXPECT_EQ(ReadFixedText(e.KeyPath), QString("software\\KorbanixGMMouse"));
        EXPECT_EQ(ReadFixedText(e.FilePath), folder);
        EXPECT_EQ(ReadFixedText(e.MacroPath), folder + "/KXProfile" + n + "_Macros");
        // Texts end with one zero unit; what lies behind it is kept.
        EXPECT_EQ(e.FileName[15], 0xAAAA);
        EXPECT_EQ(e.FilePath[folder.size() + 1], 0xAAAA);
        EXPECT_EQ(e.Gap6189, kFill);
    }
    EXPECT_EQ(g->Gap30962[0], kFill);
}

TEST_F(StoredDefaults, FolderTooLongForItsArrayIsNeverCut) {
    auto expectRegistryOnly = [](const TProfileSettingGroup& g) {
        for (const TProfileSettingInfo& e : g.ProfileSettingList) {
            EXPECT_EQ(e.StorageKind, StorageKindRegistry);
            EXPECT_EQ(ReadFixedText(e.FilePath), QString());
            EXPECT_EQ(ReadFixedText(e.MacroPath), QString());
            EXPECT_EQ(ReadFixedText(e.FileName).left(9), QString("KXProfile"));
        }
    };
    // The profile folder itself does not fit.
    const QString longHome = "/" + QString(1100, 'h');
    env.setVar("HOME", longHome.toStdString());
    auto g = filled<TProfileSettingGroup>(kFill);
    RestoreProfileSettingGroupToDefault(*g);
    expectRegistryOnly(*g);
    EXPECT_EQ(g->Gap30962[0], kFill) << "nothing written past the arrays";

    // The folder fits exactly (1,024 units) but its macro folder does not.
    const QString suffix = "/Documents/Korbanix Gaming Mouse";
    env.setVar("HOME", ("/" + QString(1024 - 1 - suffix.size(), 'h')).toStdString());
    ASSERT_EQ(GetProfileFolder().size(), 1024);
    g = filled<TProfileSettingGroup>(kFill);
    RestoreProfileSettingGroupToDefault(*g);
    expectRegistryOnly(*g);
}

TEST_F(StoredDefaults, AllProfileRecordFollowsTheSystemLanguage) {
    struct Case {
        const char* lang;
        int language;
    };
    for (const Case& c : {Case{"zh_CN.UTF-8", 1}, Case{"zh_TW.UTF-8", 2}, Case{"zh_HK.UTF-8", 0},
                          Case{"en_US.UTF-8", 0}, Case{"de_DE.UTF-8", 0}}) {
        env.setVar("LANG", c.lang);
        auto a = filled<TALLGAMESINFO>(kFill);
        RestoreAllSettingInfoToDefault(*a);
        EXPECT_EQ(a->CurrentLanguage, c.language) << c.lang;
        EXPECT_EQ(a->CurrentGame, 0);
        for (int i = 0; i < 5; ++i) {
            const TProfileSettingInfo& e = a->Allgameset[i];
            EXPECT_EQ(e.EntryFlag, i == 0 ? 1 : 0);
            EXPECT_EQ(e.StorageKind, StorageKindRegistry);
            EXPECT_EQ(e.FilePath[0], 0);
            EXPECT_EQ(e.FilePath[1], 0xAAAA);
            EXPECT_EQ(e.KeyPath[0], 0xAAAA);
            EXPECT_EQ(e.FileName[0], 0xAAAA);
            EXPECT_EQ(e.MacroPath[0], 0xAAAA);
        }
    }
}

TEST_F(StoredDefaults, HandlersRewriteTheImageInTheStream) {
    // A full image: the same as the record default.
    QByteArray stream(sizeof(TMOUSEPROFILEINFO), char(kFill));
    uiProfileGame1RestoreToDefault(stream);
    auto expected = filled<TMOUSEPROFILEINFO>(kFill);
    RestoreGameProfileToDefault(*expected);
    ASSERT_EQ(stream.size(), qsizetype(sizeof(TMOUSEPROFILEINFO)));
    EXPECT_EQ(std::memcmp(stream.constData(), expected.get(), sizeof(TMOUSEPROFILEINFO)), 0);

    // A short image grows to the record, zero where it held nothing.
    stream = QByteArray(100, char(kFill));
    uiProfileGame1RestoreToDefault(stream);
    ASSERT_EQ(stream.size(), qsizetype(sizeof(TMOUSEPROFILEINFO)));
    auto restored = std::make_unique<TMOUSEPROFILEINFO>();
    std::memcpy(static_cast<void*>(restored.get()), stream.constData(), sizeof(TMOUSEPROFILEINFO));
    EXPECT_EQ(restored->ProfileHeader.FFileVersion, 258);
    EXPECT_EQ(restored->ProfileHeader.FFileType[0], kFill);
    EXPECT_EQ(restored->ConfigInfo.ButtonCount, 7);
    EXPECT_EQ(restored->ConfigInfo.ApplicationList[0], 0);

    // A longer image keeps its tail.
    stream = QByteArray(sizeof(TALLGAMESINFO) + 10, char(0x55));
    uiProfileAllSettingInfoRestoreToDefault(stream);
    ASSERT_EQ(stream.size(), qsizetype(sizeof(TALLGAMESINFO) + 10));
    EXPECT_EQ(stream.right(10), QByteArray(10, char(0x55)));
    TALLGAMESINFO all;
    std::memcpy(&all, stream.constData(), sizeof all);
    EXPECT_EQ(all.Allgameset[0].EntryFlag, 1);

    stream.clear();
    uiProfileSettingGroupRestoreToDefault(stream);
    ASSERT_EQ(stream.size(), qsizetype(sizeof(TProfileSettingGroup)));
    TProfileSettingGroup group;
    std::memcpy(&group, stream.constData(), sizeof group);
    EXPECT_EQ(ReadFixedText(group.ProfileSettingList[4].FileName), QString("KXProfile5.pfd"));
    EXPECT_EQ(group.ProfileIndexOfProfileGroup[1], 1);
}

} // namespace
