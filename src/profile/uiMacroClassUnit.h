#pragma once
// The working copy of one profile's macro list (TuiMacroClass) and the action editor of its
// selected macro (TuiActionsClass). The list keeps its macros in order with one selected; the
// editor writes every change straight back into the list entry it is bound to, so the list
// always holds the edited state. Main thread only.

#include "device/pubunit_tellmark.h"

#include <QString>

#include <memory>
#include <vector>

class TuiMacroClass;

class TuiActionsClass {
public:
    // An editor of no macro: no actions, no action selected, bound to no list.
    TuiActionsClass();
    // An editor over a copy of AMacroKeyInfo, bound to entry AMacroIndex of AMacroClass.
    // Nothing is written back until the first change.
    TuiActionsClass(const TMACROKEYINFO& AMacroKeyInfo, TuiMacroClass* AMacroClass, int AMacroIndex);
    ~TuiActionsClass();
    TuiActionsClass(const TuiActionsClass&) = delete;
    TuiActionsClass& operator=(const TuiActionsClass&) = delete;

    // The edited macro: the editor's record with the current actions and their count.
    TMACROKEYINFO GetMacroKeyInfo() const;
    // Writes the edited macro into the bound list entry and takes that entry as the new copy.
    void SaveBack();
    // Replaces the whole macro (a new recording): actions, name and counters.
    void SetMacroKeyInfo(const TMACROKEYINFO& AMacroKeyInfo);

    int ActionIndex() const { return FActionsIndex; }
    void SetActionIndex(int Value);
    int ActionCount() const { return static_cast<int>(FActionsList.size()); }

    // The 16-bit value of action AIndex (a delay in ms); 0 for an index out of range.
    int GetDelayValue(int AIndex) const;
    // Stores ADelay (kept within 0..65535) as the value of action AIndex and saves back.
    void SetDelayValue(int AIndex, int ADelay);
    // Sum of all delay actions in ms.
    quint32 TotalDelay() const;

    // Pairs presses with releases per key over the whole macro and records the number of
    // unbalanced ones in the macro's HaveErrors and ErrorCount.
    void CheckErrors();

    int MacroIndex() const { return FMacroIndex; }

private:
    friend class TuiMacroClass;

    bool IsActionIndexInRange(int AIndex) const;
    void LoadActions(const TMACROKEYINFO& AMacroKeyInfo);

    TMACROKEYINFO FORGMacroKeyInfo{};
    std::vector<TMACROKEY> FActionsList;
    int FActionsIndex = -1;
    TuiMacroClass* FMacroClass = nullptr; // the owning list, not owned
    int FMacroIndex = -1;
};

class TuiMacroClass {
public:
    // An empty list with nothing selected.
    TuiMacroClass();
    // A list of the macros of a stored record, the first one selected.
    explicit TuiMacroClass(const TMACROKEYINFOLIST& AMacroKeyInfoList);
    ~TuiMacroClass();
    TuiMacroClass(const TuiMacroClass&) = delete;
    TuiMacroClass& operator=(const TuiMacroClass&) = delete;

    // Appends the macros of a stored record.
    void SetMacroKeyInfoList(const TMACROKEYINFOLIST& AMacroKeyInfoList);
    // Stores the list into a record: the count and entries 0..count-1; later slots keep what
    // they held.
    void GetMacroKeyInfoList(TMACROKEYINFOLIST& AMacroKeyInfoList) const;

    int MacroListIndex() const { return FMacroListIndex; }
    // Selects macro Value and builds its action editor; an index out of range changes nothing.
    void SetMacroListIndex(int Value);
    int MacroListCount() const { return static_cast<int>(FMacroKeyInfoList.size()); }
    bool IsEmpty() const { return FMacroKeyInfoList.empty(); }
    bool IsFull() const { return MacroListCount() >= FMaxMacroListCount; }

    // Copies macro AIndex (the selected one) into AMacroKeyInfo; false and untouched when
    // there is no such macro.
    bool GetMacroKeyInfoAt(int AIndex, TMACROKEYINFO& AMacroKeyInfo) const;
    bool CurrentMacroKeyInfo(TMACROKEYINFO& AMacroKeyInfo) const;
    // The editor of the selected macro; null until a macro is selected.
    TuiActionsClass* CurrentMacroAction() const { return FCurrentMacroAction.get(); }

    // Exact, case-sensitive look-up by the stored name; the first match wins.
    bool MacroExists(const QString& AMacroName) const;
    int IndexOfMacroName(const QString& AMacroName) const;

    // Appends a new empty macro named AMacroName (cut to 50 units) and selects it. Refuses
    // (false) when the list is full. Duplicate names are the caller's affair.
    bool CreateNewMacro(const QString& AMacroName);
    // Removes macro AIndex; the selection stays at its index, moves to the last macro when it
    // fell off the end, and is gone with the last macro. An index out of range changes nothing.
    void DeleteMacro(int AIndex);
    // Removes the first macro named AMacroName, if any.
    void DeleteMacro(const QString& AMacroName);
    // Sets the loop count (kept within 0..65535) of macro AIndex and rebuilds the editor.
    void SetMacroLoopValue(int AIndex, int ALoopValue);

    // Writes every macro of a stored list to its .macro file in AMacroPath. A macro whose name
    // is not a safe file name, or whose file cannot be written, is skipped and reported in
    // *AError; the others are still written. True when every file was written.
    static bool SaveMacroKeyInfoListToMacroFiles(const TMACROKEYINFOLIST& AMacroKeyInfoList,
                                                 const QString& AMacroPath, QString* AError = nullptr);

private:
    friend class TuiActionsClass;

    void AddMacroKeyInfoList(const TMACROKEYINFOLIST& AMacroKeyInfoList);
    bool IsMacroIndexInRange(int AIndex) const;
    void SelectMacroActions(int AIndex);
    void RenumberMacros();
    // Bounded access for the editor.
    TMACROKEYINFO* MacroAt(int AIndex);

    std::vector<TMACROKEYINFO> FMacroKeyInfoList;
    int FMacroListIndex = -1;
    int FMaxMacroListCount = MacroListUsable;
    std::unique_ptr<TuiActionsClass> FCurrentMacroAction;
};
