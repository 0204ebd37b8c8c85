#include "config/macrofrm.h"

#include "config/dialogmessage.h"
#include "config/macrocreat.h"
#include "config/macrofrm_convert.h"
#include "config/uiLanguage.h"
#include "device/uiKeyCode.h"
#include "skin/SkinButton.h"
#include "skin/SkinIndicator.h"
#include "skin/SkinLabel.h"
#include "skin/SkinListBox.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinPicture.h"
#include "skin/SkinTextBox.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// Only one macro manager exists at a time; 1 from Start until Stop.
int gRecording = 0;

const QString kRowMacro = QStringLiteral("ListItemMacro");
const QString kRowKeyDown = QStringLiteral("ListItemKeyDown");
const QString kRowKeyUp = QStringLiteral("ListItemKeyUp");
const QString kRowMouse = QStringLiteral("ListItemMouse");
const QString kRowDelay = QStringLiteral("ListItemDelay");
const QString kErrorIcon = QStringLiteral("ErrorIcon");
const QString kDelayEdit = QStringLiteral("DELAYEDIT");

// The preview stops growing here; the recording itself keeps at most as many actions.
constexpr int kPreviewMaxRows = MacroRecordMaxActions;
// A gap this long or longer is left out of the preview (the macro still stores it).
constexpr std::uint32_t kPreviewMaxGap = 10000;

} // namespace

TFrmMacro::TFrmMacro(QWidget* parent) : skin::FramelessWindow(765, 665, parent) {
    setObjectName(QStringLiteral("FrmMacro"));
    BuildControls();

    connect(ListBoxMacroList, &skin::ListBox::changed, this, &TFrmMacro::ListBoxMacroListChange);
    connect(ListBoxMacroList, &skin::ListBox::clicked, this, &TFrmMacro::ListBoxMacroListClick);
    connect(ListBoxMacroKey, &skin::ListBox::changed, this, &TFrmMacro::ListBoxMacroKeyChange);
    connect(ListBoxMacroKey, &skin::ListBox::doubleClicked, this, &TFrmMacro::ListBoxMacroKeyDblClick);
    connect(BSBTNNEWMACRO, &QAbstractButton::clicked, this, &TFrmMacro::BSBTNNEWMACROClick);
    connect(BSBTNDELETEMACRO, &QAbstractButton::clicked, this, &TFrmMacro::BSBTNDELETEMACROClick);
    for (skin::BitmapStateButton* b : {BtnMacroStart, BtnMacroStop})
        connect(b, &QAbstractButton::clicked, this, [this, b] { BtnMacroStopClick(b); });
    connect(BtnAutoDelay, &QAbstractButton::clicked, this, &TFrmMacro::BtnAutoDelayClick);
    connect(BtnCustomDelay, &QAbstractButton::clicked, this, &TFrmMacro::BtnCustomDelayMouseUp);
    connect(BtnMacroLoop, &QAbstractButton::clicked, this, &TFrmMacro::BtnMacroLoopMouseUp);
    connect(BoxMacroLoop, &skin::NumberBox::changed, this, &TFrmMacro::BoxMacroLoopChange);
    connect(IMGMACROLISTSCROLLDOWN, &skin::Picture::clicked, this, &TFrmMacro::IMGMACROLISTSCROLLDOWNClick);
    connect(IMGMACROLISTSCROLLUP, &skin::Picture::clicked, this, &TFrmMacro::IMGMACROLISTSCROLLUPClick);
    connect(BtnOK, &QAbstractButton::clicked, this, &TFrmMacro::BtnOKClick);
    connect(BtnCANCEL, &QAbstractButton::clicked, this, &TFrmMacro::BtnCancelClick);
    connect(BtnClose, &QAbstractButton::clicked, this, &TFrmMacro::BtnCloseClick);
    connect(BtnMin, &QAbstractButton::clicked, this, &TFrmMacro::BtnMinClick);

    uiHook1 = new TuiHook(this);
    uiHook1->setObjectName(QStringLiteral("uiHook1"));
    uiHook1->OnRecordKeyboardMacroKeyEx = [this](int, int, int AState, int, double, std::uint32_t TotalTime,
                                                 const QString& MacroKeyString, const QString&,
                                                 const TMacroKeyList&) {
        uiHook1RecordKeyboardMacroKeyEx(AState, TotalTime, MacroKeyString);
    };
    uiHook1->OnStopRecordKeyboardMacroKey = [this](const TMacroKeyList& list) {
        uiHook1StopRecordKeyboardMacroKey(list);
    };
}

TFrmMacro::~TFrmMacro() {
    // A window closed in any way leaves no recording running and the flag down.
    if (gRecording) StopRecording();
}

bool TFrmMacro::Recording() {
    return gRecording != 0;
}

// ---------------------------------------------------------------------------------------------
// The macro list

void TFrmMacro::RefreshMacroList() {
    ListBoxMacroList->clear();
    ListBoxMacroList->setEnabled(false);
    if (FMacroClass.IsEmpty()) {
        ListBoxMacroKey->clear();
        BSBTNDELETEMACRO->setEnabled(false);
        TextBoxSelectedMacroName->setText(QString());
        lableTotalActions->setText(QStringLiteral("0"));
        LabelAllDelayTime->setText(QStringLiteral("0"));
        return;
    }
    ListBoxMacroList->setEnabled(true);
    for (int i = 0; i < FMacroClass.MacroListCount(); ++i) {
        TMACROKEYINFO macro{};
        FMacroClass.GetMacroKeyInfoAt(i, macro);
        ListBoxMacroList->addRow(kRowMacro, ReadFixedText(macro.szMacroName));
    }
    ListBoxMacroList->setFocus();
    {
        const QSignalBlocker quiet(ListBoxMacroList); // the actions are shown once, below
        ListBoxMacroList->setSelectedIndex(FMacroClass.MacroListIndex());
    }
    if (ListBoxMacroList->selectedIndex() >= 0) ListBoxMacroListChange();
    for (int i = 0; i < ListBoxMacroList->count(); ++i)
        UpdateErrorImage(i);
}

void TFrmMacro::UpdateErrorImage(int ARow) {
    skin::ListRow* row = ListBoxMacroList->row(ARow);
    TMACROKEYINFO macro{};
    if (row && FMacroClass.GetMacroKeyInfoAt(ARow, macro))
        row->setPictureVisible(kErrorIcon, macro.HaveErrors >= 1);
}

void TFrmMacro::ListBoxMacroListChange() {
    const int row = ListBoxMacroList->selectedIndex();
    if (row < 0 || ListBoxMacroList->count() == 0) {
        BSBTNDELETEMACRO->setEnabled(false);
        TextBoxSelectedMacroName->setText(QString());
        return;
    }
    BSBTNDELETEMACRO->setEnabled(true);
    FMacroClass.SetMacroListIndex(row);
    ShowMacroActions();
}

void TFrmMacro::ListBoxMacroListClick() {
    ListBoxMacroKey->clear();
    ListBoxMacroListChange();
}

void TFrmMacro::IMGMACROLISTSCROLLDOWNClick() {
    if (skin::ListRow* first = ListBoxMacroList->row(0)) ListBoxMacroList->scrollBy(first->height());
}

void TFrmMacro::IMGMACROLISTSCROLLUPClick() {
    if (skin::ListRow* first = ListBoxMacroList->row(0)) ListBoxMacroList->scrollBy(-first->height());
}

void TFrmMacro::BSBTNNEWMACROClick() {
    if (FMacroClass.IsFull()) {
        ShowMessageDialog(QStringLiteral("Warning"),
                          QStringLiteral("You can create macros shall not exceed 20 ."), QString());
        return;
    }
    QString name;
    if (ShowCreateMacroDialog(name, FMacroPath) != skin::mrOk || name.isEmpty()) return;
    // A name already in the list selects that macro: names stay unique in lists edited here.
    for (int i = 0; i < ListBoxMacroList->count(); ++i) {
        if (ListBoxMacroList->row(i)->text() == name) {
            ListBoxMacroList->setFocus();
            ListBoxMacroList->setSelectedIndex(i);
            return;
        }
    }
    FMacroClass.CreateNewMacro(name);
    RefreshMacroList();
}

void TFrmMacro::BSBTNDELETEMACROClick() {
    const skin::ListRow* row = ListBoxMacroList->selectedRow();
    if (!row) return;
    if (ShowMessageDialog(QStringLiteral("Delete"),
                          QStringLiteral("Are your sure you want to delete this macro?"),
                          QString()) == skin::mrCancel)
        return;
    FMacroClass.DeleteMacro(row->text()); // the macro's file stays
    RefreshMacroList();
}

// ---------------------------------------------------------------------------------------------
// The actions of the selected macro

void TFrmMacro::ShowMacroActions(bool AfterDelayEdit) {
    const skin::ListRow* selected = ListBoxMacroList->selectedRow();
    TextBoxSelectedMacroName->setText(selected ? selected->text() : QString());
    // Disabling the list while its rows are built would hand its focus on for good.
    const bool listHadFocus = focusWidget() == ListBoxMacroList;
    ListBoxMacroList->setEnabled(false);
    ListBoxMacroKey->clear();

    TuiActionsClass* editor = FMacroClass.CurrentMacroAction();
    const TMACROKEYINFO macro = editor ? editor->GetMacroKeyInfo() : TMACROKEYINFO{};

    BtnMacroLoop->setPressed(macro.nLoopCount > 0);
    BoxMacroLoop->setValue(macro.nLoopCount > 0 ? macro.nLoopCount : 0);
    BoxMacroLoop->setEnabled(BtnMacroLoop->isPressed());

    const bool showDelays = AfterDelayEdit || macro.nAutoAddDelay == 1;
    const int count = std::clamp<int>(macro.MacroListCount, 0, MacroActionCapacity);
    for (int i = 0; i < count; ++i) {
        const TMACROKEY& action = macro.MacroList[i];
        switch (action.nKeyType) {
        case MacroKeyTypeDelay:
            if (showDelays) ListBoxMacroKey->addRow(kRowDelay, QString::number(MacroKeyWord(action)));
            break;
        case MacroKeyTypeKey:
            ListBoxMacroKey->addRow(action.nKeyState == 1 ? kRowKeyDown : kRowKeyUp,
                                    " " + GetKeyDescription(action.nKeyValue, action.nKeyExtended));
            break;
        case MacroKeyTypeMouse:
            if (action.nKeyState <= 1)
                ListBoxMacroKey->addRow(kRowMouse,
                                        " " + Translate(GetKeyDescription(action.VALUE1, action.VALUE2)));
            break;
        default:
            break;
        }
    }

    ListBoxMacroList->setEnabled(true);
    if (listHadFocus) ListBoxMacroList->setFocus(Qt::OtherFocusReason);
    if (!AfterDelayEdit) {
        BtnAutoDelay->setPressed(macro.nAutoAddDelay == 1);
        if (editor) ListBoxMacroKey->setSelectedIndex(editor->ActionIndex());
    }
    LabelAllDelayTime->setText(QString::number(editor ? editor->TotalDelay() : 0));
    // The figures above the rows are those of the macro shown, also right after opening.
    lableTotalActions->setText(QString::number(count));
}

void TFrmMacro::ListBoxMacroKeyChange() {
    if (TuiActionsClass* editor = FMacroClass.CurrentMacroAction())
        editor->SetActionIndex(ListBoxMacroKey->selectedIndex());
}

void TFrmMacro::ListBoxMacroKeyDblClick() {
    skin::ListRow* row = ListBoxMacroKey->selectedRow();
    TuiActionsClass* editor = FMacroClass.CurrentMacroAction();
    if (!row || !editor || row->templateName() != kRowDelay) return;
    skin::NumberBox* box = row->spinBox(kDelayEdit);
    if (!box) return;
    if (FDelayEdit && FDelayEdit != box) EndDelayEdit(FDelayEdit, false);
    FDelayEdit = box;
    FDelayEditRow = row->index();
    box->installEventFilter(this);
    box->setValue(editor->GetDelayValue(row->index()));
    box->show();
    box->setFocus();
    box->selectAll();
}

bool TFrmMacro::eventFilter(QObject* watched, QEvent* event) {
    if (FDelayEdit && watched == FDelayEdit) {
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) EndDelayEdit(FDelayEdit, true);
        } else if (event->type() == QEvent::FocusOut) {
            EndDelayEdit(FDelayEdit, false);
        }
    }
    return skin::FramelessWindow::eventFilter(watched, event);
}

void TFrmMacro::EndDelayEdit(skin::NumberBox* ABox, bool AStore) {
    if (ABox != FDelayEdit) return;
    FDelayEdit = nullptr;
    ABox->removeEventFilter(this);
    ABox->hide();
    TuiActionsClass* editor = FMacroClass.CurrentMacroAction();
    if (!AStore || !editor) return;
    // The typed number counts, not what the box made of it: out of range is clamped, not refused.
    bool typed = false;
    int value = ABox->text().toInt(&typed);
    if (!typed) value = ABox->value();
    editor->SetDelayValue(FDelayEditRow, std::clamp(value, MacroMinDelay, 0xFFFF));
    ShowMacroActions(true);
    ListBoxMacroKey->setSelectedIndex(editor->ActionIndex());
}

// ---------------------------------------------------------------------------------------------
// Recording

void TFrmMacro::BtnMacroStopClick(skin::BitmapStateButton* Sender) {
    if (ListBoxMacroList->selectedIndex() < 0 || ListBoxMacroList->count() == 0) {
        BtnMacroStart->setPressed(false);
        return;
    }
    LayoutActionsFull->hide();
    if (Sender->property("Tag").toInt() == 0)
        StartRecording();
    else if (gRecording)
        StopRecording();
}

void TFrmMacro::StartRecording() {
    if (FDelayEdit) EndDelayEdit(FDelayEdit, false);
    ListBoxMacroKey->clear();
    uiHook1->RecordKeyboardMacroKeyEx();
    SetRecordingControlsEnabled(false);
    BtnMacroStart->setPressed(true);
    BtnMacroStop->setPressed(true);
    BtnMacroStop->setEnabled(true);
    gRecording = 1;
}

void TFrmMacro::StopRecording() {
    BtnMacroStart->setPressed(false);
    LayoutActionsFull->hide();
    uiHook1->StopRecordKeyboardMacroKeyEx(); // converts the recording before it returns
    SetRecordingControlsEnabled(true);
    gRecording = 0;
    BtnMacroStop->setPressed(false);
    BtnMacroStop->setEnabled(false);
}

void TFrmMacro::SetRecordingControlsEnabled(bool AEnabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{BtnClose, BtnMin, BtnMacroStart, BtnAutoDelay,
                                                      BtnCustomDelay, BtnMacroLoop, BSBTNNEWMACRO,
                                                      BSBTNDELETEMACRO, ListBoxMacroKey, ListBoxMacroList})
        w->setEnabled(AEnabled);
}

void TFrmMacro::AppendPreviewRow(const QString& ATemplate, const QString& AText) {
    if (skin::ListRow* row = ListBoxMacroKey->addRow(ATemplate, AText))
        ListBoxMacroKey->scrollBy(row->height());
}

void TFrmMacro::uiHook1RecordKeyboardMacroKeyEx(int AState, std::uint32_t TotalTime,
                                                const QString& MacroKeyString) {
    LayoutActionsFull->hide();
    if (ListBoxMacroKey->count() >= kPreviewMaxRows) {
        LayoutActionsFull->show();
        return;
    }
    const bool custom = BtnCustomDelay->isPressed();
    if ((TotalTime > 0 || custom) && TotalTime < kPreviewMaxGap && ListBoxMacroKey->count() > 0 &&
        BtnAutoDelay->isPressed())
        AppendPreviewRow(kRowDelay,
                         QString::number(custom ? NumBoxDelay->value() : static_cast<int>(TotalTime)));
    AppendPreviewRow(AState == 0 ? kRowKeyUp : kRowKeyDown, MacroKeyString);
    lableTotalActions->setText(QString::number(ListBoxMacroKey->count()));
}

void TFrmMacro::uiHook1StopRecordKeyboardMacroKey(const TMacroKeyList& KeyboardRecordList) {
    TuiActionsClass* editor = FMacroClass.CurrentMacroAction();
    if (!editor) return;
    TMacroRecordOptions options;
    options.AutoDelay = BtnAutoDelay->isPressed();
    options.CustomDelay = BtnCustomDelay->isPressed();
    options.FixedDelay = NumBoxDelay->value();
    options.Loop = BtnMacroLoop->isPressed() && BoxMacroLoop->value() > 0;
    options.LoopCount = BoxMacroLoop->value();
    editor->SetMacroKeyInfo(ConvertMacroRecording(KeyboardRecordList, options, editor->GetMacroKeyInfo()));
    editor->CheckErrors();
    ShowMacroActions();
    UpdateErrorImage(ListBoxMacroList->selectedIndex());
}

// ---------------------------------------------------------------------------------------------
// Options

void TFrmMacro::BtnAutoDelayClick() {
    if (BtnAutoDelay->isPressed()) return;
    BtnCustomDelay->setPressed(false);
    NumBoxDelay->setEnabled(false);
}

void TFrmMacro::BtnCustomDelayMouseUp() {
    const bool custom = BtnCustomDelay->isPressed();
    NumBoxDelay->setEnabled(custom);
    if (custom) BtnAutoDelay->setPressed(true);
}

void TFrmMacro::BtnMacroLoopMouseUp() {
    const bool loop = BtnMacroLoop->isPressed();
    BoxMacroLoop->setEnabled(loop);
    BoxMacroLoop->setValue(loop ? 1 : 0);
    ApplyLoop();
}

void TFrmMacro::BoxMacroLoopChange() {
    ApplyLoop();
}

void TFrmMacro::ApplyLoop() {
    const int macro = FMacroClass.MacroListIndex();
    if (macro < 0 || FMacroClass.IsEmpty()) return;
    FMacroClass.SetMacroLoopValue(macro, BtnMacroLoop->isPressed() ? BoxMacroLoop->value() : 0);
}

// ---------------------------------------------------------------------------------------------
// Closing

void TFrmMacro::BtnOKClick() {
    if (gRecording) StopRecording();
    FMacroClass.SetMacroListIndex(ListBoxMacroList->selectedIndex());
    done(skin::mrOk);
}

void TFrmMacro::BtnCancelClick() {
    if (gRecording) StopRecording();
    if (ShowMessageDialog(QStringLiteral("Warning"),
                          QStringLiteral("Do you want to leave macro manager without saving?"),
                          QString()) == skin::mrOk)
        done(skin::mrCancel);
}

void TFrmMacro::BtnCloseClick() {
    done(skin::mrCancel); // closes without asking (the button's own result does the same)
}

void TFrmMacro::BtnMinClick() {
    if (QWidget* main = skin::mainWindow()) main->showMinimized();
}

// ---------------------------------------------------------------------------------------------

int ShowMacroManager(TMACROKEYINFOLIST& AMacroKeyInfoList, int& AMacroIndex, const QString& AMacroPath,
                     bool& NeedUpdate) {
    TFrmMacro window;
    window.FMacroClass.SetMacroKeyInfoList(AMacroKeyInfoList);
    window.FMacroClass.SetMacroListIndex(AMacroIndex);
    window.FMacroPath = AMacroPath;
    window.RefreshMacroList();
    NeedUpdate = false;
    const int result = window.runModal();
    AMacroIndex = window.FMacroClass.MacroListIndex();
    if (result != skin::mrOk) return result;

    window.FMacroClass.GetMacroKeyInfoList(AMacroKeyInfoList);
    AMacroIndex = window.FMacroClass.MacroListIndex();
    // The files are copies; the list is the user's work and goes back to the profile even when
    // a file cannot be written.
    QString error;
    if (!TuiMacroClass::SaveMacroKeyInfoListToMacroFiles(AMacroKeyInfoList, AMacroPath, &error))
        ShowMessageDialog(QStringLiteral("Warning"), QStringLiteral("These macro files could not be saved:"),
                          error);
    return result;
}
