#pragma once
// The function manager: a component that holds named entries, each with a byte buffer of its
// own, so that a menu can hand one entry's buffer to its click handler. It also holds the
// naming search that menu items and function entries share ("Item" + the first free number).
//
// Nothing here shows anything; no window of the programs holds a function manager today.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The first N from 1 up for which no name of the collection is "Item" + N (letter case
// ignored); N stops rising at 2,147,483,647. The new entry's name is "Item" + N.
int FirstFreeItemNumber(const std::function<bool(const QString& name)>& nameTaken);
QString ItemNameFor(int number);

class TuiFunctionManager;

class TuiFunctionItem {
public:
    QString Name;
    QString ShortDescription;
    QString Description;

    // Given when the entry is added without a name (the entry's number); read-only.
    quint32 ItemID() const { return FItemID; }
    QString GetDisplayName() const { return Name; }

    // The entry's own copy of the bytes; none (and size 0) by default.
    const void* BufferPointer() const { return FBuffer.empty() ? nullptr : FBuffer.data(); }
    quint32 BufferSize() const { return quint32(FBuffer.size()); }
    void SetBuffer(const void* data, quint32 size);

private:
    friend class TuiFunctionItems;
    std::vector<std::uint8_t> FBuffer;
    quint32 FItemID = 0;
};

class TuiFunctionItems {
public:
    int Count() const { return int(FItems.size()); }
    // The entry at that position, or none.
    TuiFunctionItem* Items(int index) const;
    // A new entry at the end, named and numbered at once.
    TuiFunctionItem* Add();
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TuiFunctionItem>> FItems;
};

class TuiFunctionManager : public QObject {
    Q_OBJECT
public:
    explicit TuiFunctionManager(QObject* owner = nullptr) : QObject(owner) {}
    TuiFunctionItems Items;
};
