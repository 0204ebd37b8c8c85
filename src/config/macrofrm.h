#pragma once
// The macro manager: the modal window in which the user keeps the macros of the current
// profile. It creates macros (named through the new-macro dialog), deletes them, records a
// macro's key presses and releases typed while the window has the focus (with the gaps as
// delays, one fixed delay, or none), sets how often a macro repeats and edits single delays.
// It works on a copy of the caller's macro list; OK hands the edited list back and writes
// every macro's file, CANCEL (after a question) and the close button discard the edits.
// Nothing here reaches the profile or the mouse.

#include "device/pubunit_tellmark_records.h"
#include "device/uiHook.h"
#include "profile/uiMacroClassUnit.h"
#include "skin/SkinWindow.h"

#include <QString>

namespace skin {
class BitmapStateButton;
class Indicator;
class Label;
class ListBox;
class NumberBox;
class Picture;
class TextBox;
} // namespace skin

class TFrmMacro : public skin::FramelessWindow {
    Q_OBJECT
public:
    explicit TFrmMacro(QWidget* parent = nullptr);
    ~TFrmMacro() override;

    skin::Picture* ImageMain;
    skin::Label* LabelTitle;
    skin::BitmapStateButton* BtnClose;
    skin::BitmapStateButton* BtnMin;

    skin::Label* LabelMacroList;
    skin::ListBox* ListBoxMacroList;
    skin::Picture* IMGMACROLISTSCROLLUP;
    skin::Picture* IMGMACROLISTSCROLLDOWN;
    skin::Label* LabelSelected;
    skin::TextBox* TextBoxSelectedMacroName;
    skin::BitmapStateButton* BSBTNNEWMACRO;
    skin::BitmapStateButton* BSBTNDELETEMACRO;

    skin::Label* LabelMacroKey;
    skin::Label* LabelStatus;
    skin::Label* LabelButton;
    skin::Label* LabelElapsed;
    skin::ListBox* ListBoxMacroKey;
    skin::BitmapStateButton* BtnMacroStart;
    skin::BitmapStateButton* BtnMacroStop;
    skin::Indicator* LayoutActionsFull;
    skin::Label* LabelTotalActions;
    skin::Label* lableTotalActions;
    skin::Label* LabelEntries;
    skin::Label* LabelTotalElapsed;
    skin::Label* LabelAllDelayTime;
    skin::Label* LabelAllDelayMs;

    skin::BitmapStateButton* BtnAutoDelay;
    skin::Label* LabelAutoDelay;
    skin::BitmapStateButton* BtnCustomDelay;
    skin::Label* LabelCustomDelay;
    skin::NumberBox* NumBoxDelay;
    skin::Label* LabelDelayMs;
    skin::BitmapStateButton* BtnMacroLoop;
    skin::Label* LabelMacroLoop;
    skin::NumberBox* BoxMacroLoop;

    skin::BitmapStateButton* BtnOK;
    skin::BitmapStateButton* BtnCANCEL;

    TuiHook* uiHook1;

    TuiMacroClass FMacroClass; // the working macro list
    QString FMacroPath;        // the profile's macro folder

    // Handlers, named as the window binds them.
    void ListBoxMacroListChange();
    void ListBoxMacroListClick();
    void ListBoxMacroKeyChange();
    void ListBoxMacroKeyDblClick();
    void BSBTNNEWMACROClick();
    void BSBTNDELETEMACROClick();
    void BtnMacroStopClick(skin::BitmapStateButton* Sender);
    void BtnAutoDelayClick();
    void BtnCustomDelayMouseUp();
    void BtnMacroLoopMouseUp();
    void BoxMacroLoopChange();
    void IMGMACROLISTSCROLLDOWNClick();
    void IMGMACROLISTSCROLLUPClick();
    void BtnOKClick();
    void BtnCancelClick();
    void BtnCloseClick();
    void BtnMinClick();
    void uiHook1RecordKeyboardMacroKeyEx(int AState, std::uint32_t TotalTime, const QString& MacroKeyString);
    void uiHook1StopRecordKeyboardMacroKey(const TMacroKeyList& KeyboardRecordList);

    // Rebuilds the macro list (after opening, New and Delete).
    void RefreshMacroList();
    // Shows the selected macro's actions; AfterDelayEdit shows delay rows whatever the macro's
    // nAutoAddDelay holds and leaves BtnAutoDelay and the row selection alone.
    void ShowMacroActions(bool AfterDelayEdit = false);

    static bool Recording(); // the unit's recording flag

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetRecordingControlsEnabled(bool AEnabled);
    void StartRecording();
    void StopRecording();
    void ApplyLoop();
    void UpdateErrorImage(int ARow);
    void AppendPreviewRow(const QString& ATemplate, const QString& AText);
    void EndDelayEdit(skin::NumberBox* ABox, bool AStore);

    skin::NumberBox* FDelayEdit = nullptr; // the shown DELAYEDIT box, while a delay is edited
    int FDelayEditRow = -1;
};

// Opens the macro manager over a copy of AMacroKeyInfoList with macro AMacroIndex selected
// (-1 or out of range: the first). AMacroIndex gets the selected macro whatever the result.
// On OK (1): the edited list goes into AMacroKeyInfoList and every macro is written to its file
// in AMacroPath; files that cannot be written are shown with the reason, and the result stays
// 1 with the edited list. NeedUpdate is always false. Returns 1 (OK) or 2 (Cancel).
int ShowMacroManager(TMACROKEYINFOLIST& AMacroKeyInfoList, int& AMacroIndex, const QString& AMacroPath,
                     bool& NeedUpdate);
