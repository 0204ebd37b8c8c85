#pragma once
// Named commands: a small component that keeps an ordered list of named commands, each bound
// to a handler of its owner, and runs them all in list order (SetData). The configuration
// window refreshes itself this way: one command per group of controls. The component keeps no
// state between calls and never looks at the buffer it hands on.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The direction a command runs in.
enum class TuiGetSet { uiGet = 0, uiSet = 1 };

// A command's handler: the direction, the caller's buffer and its size in bytes.
using TOnGetAndSetSetting = std::function<void(TuiGetSet AType, void* Buffer, quint32 BufferSize)>;

class TuiCommands;
class TuiCommandSetting;

// One named command. A command without a handler is skipped.
class TuiCommand {
public:
    explicit TuiCommand(TuiCommands* Collection) : FCollection(Collection) {}

    QString Name;        // unique within its list by convention, not enforced
    QString Description; // free text
    TOnGetAndSetSetting OnExecute;

    TuiCommands* Collection() const { return FCollection; }

private:
    TuiCommands* FCollection;
};

// The ordered list of commands, owned by one TuiCommandSetting.
class TuiCommands {
public:
    explicit TuiCommands(TuiCommandSetting* Owner) : FOwner(Owner) {}
    TuiCommands(const TuiCommands&) = delete;
    TuiCommands& operator=(const TuiCommands&) = delete;

    // Adds an item at the end; an item added without a name gets one (SetItemName).
    TuiCommand& Add(const QString& Name = {});
    int Count() const { return int(FItems.size()); }
    TuiCommand& Items(int Index) { return *FItems.at(std::size_t(Index)); }
    const TuiCommand& Items(int Index) const { return *FItems.at(std::size_t(Index)); }
    void Clear() { FItems.clear(); }
    // Replaces the items with copies of Source's (name, description, handler).
    void Assign(const TuiCommands& Source);

    // Names an unnamed item "Command" with the smallest N from 1 that no item of the list
    // carries yet (compared without letter case). A named item keeps its name.
    void SetItemName(TuiCommand& Item);

    TuiCommandSetting* Owner() const { return FOwner; }

private:
    TuiCommandSetting* FOwner;
    std::vector<std::unique_ptr<TuiCommand>> FItems;
};

// The component: owns one list for its whole life; deleted with its Qt parent.
class TuiCommandSetting : public QObject {
    Q_OBJECT
public:
    explicit TuiCommandSetting(QObject* AOwner = nullptr);
    ~TuiCommandSetting() override;

    TuiCommands& Commands() { return FCommands; }
    const TuiCommands& Commands() const { return FCommands; }
    // Copies the given list into the owned one (which stays the same object).
    void SetCommands(const TuiCommands& Value) { FCommands.Assign(Value); }

    // Runs every command that has a handler, in list order, with uiSet, buffer and size; True.
    bool SetData(void* buffer, int size);

private:
    TuiCommands FCommands;
};
