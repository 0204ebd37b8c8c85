#pragma once
// The macro manager in tests: run through ShowMacroManager with a script; the message windows
// and the new-macro dialog it opens are answered by the fixture (answers set per test). Keys
// are recorded through the hook library's test feed, with times of the test's choosing.

#include "config/dialogmessage.h"
#include "config/macrocreat.h"
#include "config/macrofrm.h"
#include "device/pubunit_tellmark.h"
#include "skin/SkinButton.h"
#include "skin/SkinIndicator.h"
#include "skin/SkinLabel.h"
#include "skin/SkinListBox.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinTextBox.h"
#include "support/HookFeed.h"
#include "support/KeyCapture.h"
#include "support/TempEnv.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <deque>
#include <functional>
#include <linux/input-event-codes.h>
#include <string>
#include <vector>

namespace macrotest {

// An action as text: "+65" a press of key 65, "-97" a release, "+45e" an extended key, "300" a
// delay of 300 ms, "?" anything else.
inline std::string actionText(const TMACROKEY& a) {
    if (a.nKeyType == MacroKeyTypeDelay) return std::to_string(MacroKeyWord(a));
    if (a.nKeyType != MacroKeyTypeKey) return "?";
    return (a.nKeyState == 1 ? "+" : "-") + std::to_string(a.nKeyValue) + (a.nKeyExtended ? "e" : "");
}

inline std::vector<std::string> actionsOf(const TMACROKEYINFO& macro) {
    std::vector<std::string> out;
    for (int i = 0; i < std::clamp<int>(macro.MacroListCount, 0, MacroActionCapacity); ++i)
        out.push_back(actionText(macro.MacroList[i]));
    return out;
}

inline TMACROKEY keyAction(int state, int code, int extended = 0) {
    TMACROKEY a{};
    a.nKeyType = MacroKeyTypeKey;
    a.nKeyState = static_cast<uint16_t>(state);
    a.nKeyValue = static_cast<uint8_t>(code);
    a.nKeyExtended = static_cast<uint8_t>(extended);
    return a;
}

inline TMACROKEY delayAction(int ms) {
    TMACROKEY a{};
    a.nKeyType = MacroKeyTypeDelay;
    SetMacroKeyWord(a, static_cast<uint16_t>(ms));
    return a;
}

inline TMACROKEYINFO macroNamed(const QString& name, std::vector<TMACROKEY> actions = {}, int autoDelay = 0) {
    TMACROKEYINFO m{};
    WriteFixedTextCut(m.szMacroName, name);
    m.Version = MacroFileVersion;
    m.nAutoAddDelay = static_cast<uint16_t>(autoDelay);
    m.MacroListCount = static_cast<int32_t>(actions.size());
    std::copy(actions.begin(), actions.end(), m.MacroList);
    return m;
}

inline QString nameOf(const TMACROKEYINFO& m) {
    return ReadFixedText(m.szMacroName);
}

class MacroManagerTest : public ::testing::Test {
protected:
    MacroManagerTest() { QDir().mkpath(env.path("profile")); } // the macro folder itself may be missing

    // The caller's list of these macros.
    void setList(std::vector<TMACROKEYINFO> macros) {
        list = {};
        for (std::size_t i = 0; i < macros.size(); ++i) {
            macros[i].nMacroIndex = static_cast<uint16_t>(i);
            list.MacroInfos[i] = macros[i];
        }
        list.nMacroInfoCount = static_cast<uint16_t>(macros.size());
    }

    // Runs the manager on `list` and `index`; the script sees the window shown.
    int run(const std::function<void(TFrmMacro&)>& script) {
        skin::ScriptedModal modal([&](skin::FramelessWindow& window) {
            if (auto* message = dynamic_cast<TFrmMessageDialog*>(&window)) {
                messages << message->LabelText->text() + (message->LabelText1->text().isEmpty()
                                                              ? QString()
                                                              : " | " + message->LabelText1->text());
                const int answer = answers.empty() ? 1 : answers.front();
                if (!answers.empty()) answers.pop_front();
                (answer == 1 ? message->BTNOK : message->BTNCANCEL)->click();
                return;
            }
            if (auto* create = dynamic_cast<TFrmCreat*>(&window)) {
                ++createRuns;
                create->TextboxMacroName->setText(newName);
                create->BTNOK->click();
                return;
            }
            auto& w = static_cast<TFrmMacro&>(window);
            kxtest::showForCapture(w);
            script(w);
            w.hide();
        });
        return ShowMacroManager(list, index, folder, needUpdate);
    }

public:
    // A key fed to the hook: evdev code, 1 press / 0 release, at a time in ms.
    struct Key {
        std::uint32_t time;
        int code;
        int value;
    };

protected:
    // Starts a recording, plays the keys, stops.
    void startRecording(TFrmMacro& w) {
        kxtest::click(w.BtnMacroStart);
        ASSERT_TRUE(TFrmMacro::Recording());
        ASSERT_TRUE(feed.connected("keyboard"));
    }
    void play(const std::vector<Key>& keys) {
        for (const Key& k : keys)
            ASSERT_EQ(feed.key(k.time, k.code, k.value).verdict, "B") << "key " << k.code;
    }
    void record(TFrmMacro& w, const std::vector<Key>& keys) {
        startRecording(w);
        play(keys);
        kxtest::click(w.BtnMacroStop);
        ASSERT_FALSE(TFrmMacro::Recording());
    }

    static QStringList rowTexts(const skin::ListBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->row(i)->templateName() + ":" + box->row(i)->text().trimmed();
        return out;
    }
    static TMACROKEYINFO selectedMacro(TFrmMacro& w) {
        TMACROKEYINFO m{};
        w.FMacroClass.CurrentMacroKeyInfo(m);
        return m;
    }

    kxtest::KeyCaptureEnv capture; // the build's hook library and language file
    kxtest::TempEnv env;
    kxtest::HookFeed feed{env};
    QString folder = env.path("profile/Macro");
    TMACROKEYINFOLIST list{};
    int index = 0;
    bool needUpdate = true;
    QStringList messages;
    std::deque<int> answers; // answers to the message windows in order; 1 once they run out
    QString newName;         // typed into the new-macro dialog
    int createRuns = 0;
};

} // namespace macrotest
