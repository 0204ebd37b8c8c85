#include "profile/uiMacroClassUnit.h"

#include <QStringList>

#include <algorithm>
#include <bitset>
#include <memory>

namespace {

// Number of actions of a stored macro that can be used: its count kept within the record.
int UsableActionCount(const TMACROKEYINFO& macro) {
    return std::clamp<int>(macro.MacroListCount, 0, MacroActionCapacity);
}

// Number of macros of a stored list that can be used: its count kept within the record.
int UsableMacroCount(const TMACROKEYINFOLIST& list) {
    return std::min<int>(list.nMacroInfoCount, MacroListCapacity);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TuiActionsClass

TuiActionsClass::TuiActionsClass() = default;

TuiActionsClass::TuiActionsClass(const TMACROKEYINFO& AMacroKeyInfo, TuiMacroClass* AMacroClass,
                                 int AMacroIndex)
    : FORGMacroKeyInfo(AMacroKeyInfo), FMacroClass(AMacroClass), FMacroIndex(AMacroIndex) {
    LoadActions(AMacroKeyInfo);
}

TuiActionsClass::~TuiActionsClass() = default;

void TuiActionsClass::LoadActions(const TMACROKEYINFO& AMacroKeyInfo) {
    const int count = UsableActionCount(AMacroKeyInfo);
    FActionsList.assign(AMacroKeyInfo.MacroList, AMacroKeyInfo.MacroList + count);
    if (count > 0) FActionsIndex = 0;
}

TMACROKEYINFO TuiActionsClass::GetMacroKeyInfo() const {
    TMACROKEYINFO info = FORGMacroKeyInfo;
    info.MacroListCount = ActionCount();
    std::copy(FActionsList.begin(), FActionsList.end(), info.MacroList);
    return info;
}

void TuiActionsClass::SaveBack() {
    TMACROKEYINFO* entry = FMacroClass ? FMacroClass->MacroAt(FMacroIndex) : nullptr;
    if (!entry) return;
    *entry = GetMacroKeyInfo();
    FORGMacroKeyInfo = *entry;
}

void TuiActionsClass::SetMacroKeyInfo(const TMACROKEYINFO& AMacroKeyInfo) {
    LoadActions(AMacroKeyInfo);
    FORGMacroKeyInfo = AMacroKeyInfo;
    SaveBack();
}

bool TuiActionsClass::IsActionIndexInRange(int AIndex) const {
    return AIndex >= 0 && AIndex < ActionCount();
}

void TuiActionsClass::SetActionIndex(int Value) {
    if (IsActionIndexInRange(Value)) FActionsIndex = Value;
}

int TuiActionsClass::GetDelayValue(int AIndex) const {
    return IsActionIndexInRange(AIndex) ? MacroKeyWord(FActionsList[AIndex]) : 0;
}

void TuiActionsClass::SetDelayValue(int AIndex, int ADelay) {
    if (!IsActionIndexInRange(AIndex)) return;
    SetMacroKeyWord(FActionsList[AIndex], static_cast<uint16_t>(std::clamp(ADelay, 0, 0xFFFF)));
    SaveBack();
}

quint32 TuiActionsClass::TotalDelay() const {
    quint32 total = 0;
    for (const TMACROKEY& action : FActionsList)
        if (action.nKeyType == MacroKeyTypeDelay) total += MacroKeyWord(action);
    return total;
}

void TuiActionsClass::CheckErrors() {
    // One pressed flag per 16-bit action value; for a key that is the virtual-key code plus 256
    // when extended, so both Enter keys are different keys.
    std::bitset<0x10000> pressed;
    std::vector<uint16_t> keysMet; // key values in the order first met
    int errors = 0;

    for (const TMACROKEY& action : FActionsList) {
        const uint16_t type = action.nKeyType;
        if (type != MacroKeyTypeKey && type != MacroKeyTypeMouse && type != MacroKeyTypeOther) continue;
        const uint16_t value = MacroKeyWord(action);
        if (action.nKeyState == 1) {
            if (pressed[value])
                ++errors; // pressed twice
            else
                pressed[value] = true;
        } else {
            if (!pressed[value])
                ++errors; // released without a press
            else
                pressed[value] = false;
        }
        if (type == MacroKeyTypeKey && std::find(keysMet.begin(), keysMet.end(), value) == keysMet.end())
            keysMet.push_back(value);
    }
    // Keys pressed and never released; mouse buttons and other actions are not held to it.
    for (uint16_t value : keysMet)
        if (pressed[value]) ++errors;

    const int32_t haveErrors = errors > 0 ? 1 : 0;
    const int32_t errorCount = errors > 0 ? errors : 0;
    if (TMACROKEYINFO* entry = FMacroClass ? FMacroClass->MacroAt(FMacroIndex) : nullptr) {
        entry->HaveErrors = haveErrors;
        entry->ErrorCount = errorCount;
    }
    // Keep the editor's copy in step, so that a later delay edit does not write back the error
    // state of before the check.
    FORGMacroKeyInfo.HaveErrors = haveErrors;
    FORGMacroKeyInfo.ErrorCount = errorCount;
}

// ---------------------------------------------------------------------------------------------
// TuiMacroClass

TuiMacroClass::TuiMacroClass() = default;

TuiMacroClass::TuiMacroClass(const TMACROKEYINFOLIST& AMacroKeyInfoList) {
    AddMacroKeyInfoList(AMacroKeyInfoList);
}

TuiMacroClass::~TuiMacroClass() = default;

void TuiMacroClass::SetMacroKeyInfoList(const TMACROKEYINFOLIST& AMacroKeyInfoList) {
    AddMacroKeyInfoList(AMacroKeyInfoList);
}

void TuiMacroClass::AddMacroKeyInfoList(const TMACROKEYINFOLIST& AMacroKeyInfoList) {
    // The list must fit back into one record, so it never grows beyond the record's slots.
    const int room = MacroListCapacity - MacroListCount();
    const int count = std::min(UsableMacroCount(AMacroKeyInfoList), std::max(room, 0));
    FMacroKeyInfoList.insert(FMacroKeyInfoList.end(), AMacroKeyInfoList.MacroInfos,
                             AMacroKeyInfoList.MacroInfos + count);
    if (!IsEmpty()) FMacroListIndex = 0;
}

void TuiMacroClass::GetMacroKeyInfoList(TMACROKEYINFOLIST& AMacroKeyInfoList) const {
    const int count = std::min(MacroListCount(), MacroListCapacity);
    AMacroKeyInfoList.nMacroInfoCount = static_cast<uint16_t>(count);
    std::copy_n(FMacroKeyInfoList.begin(), count, AMacroKeyInfoList.MacroInfos);
}

bool TuiMacroClass::IsMacroIndexInRange(int AIndex) const {
    return AIndex >= 0 && AIndex < MacroListCount();
}

TMACROKEYINFO* TuiMacroClass::MacroAt(int AIndex) {
    return IsMacroIndexInRange(AIndex) ? &FMacroKeyInfoList[AIndex] : nullptr;
}

void TuiMacroClass::SetMacroListIndex(int Value) {
    if (!IsMacroIndexInRange(Value)) return;
    FMacroListIndex = Value;
    SelectMacroActions(FMacroListIndex);
}

bool TuiMacroClass::GetMacroKeyInfoAt(int AIndex, TMACROKEYINFO& AMacroKeyInfo) const {
    if (!IsMacroIndexInRange(AIndex)) return false;
    AMacroKeyInfo = FMacroKeyInfoList[AIndex];
    return true;
}

bool TuiMacroClass::CurrentMacroKeyInfo(TMACROKEYINFO& AMacroKeyInfo) const {
    return GetMacroKeyInfoAt(FMacroListIndex, AMacroKeyInfo);
}

bool TuiMacroClass::MacroExists(const QString& AMacroName) const {
    return IndexOfMacroName(AMacroName) >= 0;
}

int TuiMacroClass::IndexOfMacroName(const QString& AMacroName) const {
    for (int i = 0; i < MacroListCount(); ++i)
        if (ReadFixedText(FMacroKeyInfoList[i].szMacroName) == AMacroName) return i;
    return -1;
}

bool TuiMacroClass::CreateNewMacro(const QString& AMacroName) {
    if (IsFull()) return false;
    TMACROKEYINFO macro{};
    WriteFixedTextCut(macro.szMacroName, AMacroName);
    FMacroKeyInfoList.push_back(macro);
    RenumberMacros();
    // The new macro is selected, so the editor edits it and no longer the one before.
    FMacroListIndex = MacroListCount() - 1;
    SelectMacroActions(FMacroListIndex);
    return true;
}

void TuiMacroClass::DeleteMacro(int AIndex) {
    if (!IsMacroIndexInRange(AIndex)) return;
    FMacroKeyInfoList.erase(FMacroKeyInfoList.begin() + AIndex);
    RenumberMacros();
    if (IsEmpty())
        FMacroListIndex = -1;
    else if (!IsMacroIndexInRange(FMacroListIndex))
        FMacroListIndex = MacroListCount() - 1;

    // The editor was bound to an index that may now name another macro or none: it follows
    // the selection, or goes with the last macro.
    if (FCurrentMacroAction) {
        if (IsEmpty())
            FCurrentMacroAction.reset();
        else
            SelectMacroActions(FMacroListIndex);
    }
}

void TuiMacroClass::DeleteMacro(const QString& AMacroName) {
    const int index = IndexOfMacroName(AMacroName);
    if (index >= 0) DeleteMacro(index);
}

void TuiMacroClass::SetMacroLoopValue(int AIndex, int ALoopValue) {
    TMACROKEYINFO* macro = MacroAt(AIndex);
    if (!macro) return;
    macro->nLoopCount = static_cast<uint16_t>(std::clamp(ALoopValue, 0, 0xFFFF));
    SelectMacroActions(FMacroListIndex);
}

void TuiMacroClass::SelectMacroActions(int AIndex) {
    if (!IsMacroIndexInRange(AIndex)) return;
    FCurrentMacroAction = std::make_unique<TuiActionsClass>(FMacroKeyInfoList[AIndex], this, AIndex);
}

void TuiMacroClass::RenumberMacros() {
    for (int i = 0; i < MacroListCount(); ++i)
        FMacroKeyInfoList[i].nMacroIndex = static_cast<uint16_t>(i);
}

bool TuiMacroClass::SaveMacroKeyInfoListToMacroFiles(const TMACROKEYINFOLIST& AMacroKeyInfoList,
                                                     const QString& AMacroPath, QString* AError) {
    QStringList errors;
    for (int i = 0; i < UsableMacroCount(AMacroKeyInfoList); ++i) {
        QString error;
        if (!WriteMacroFile(AMacroPath, AMacroKeyInfoList.MacroInfos[i], &error)) errors << error;
    }
    if (AError) *AError = errors.join(QLatin1Char('\n'));
    return errors.isEmpty();
}
