#include "config/uiFunctionManager.h"

#include <climits>
#include <cstring>

int FirstFreeItemNumber(const std::function<bool(const QString& name)>& nameTaken) {
    int n = 1;
    while (n < INT_MAX && nameTaken(ItemNameFor(n)))
        ++n;
    return n;
}

QString ItemNameFor(int number) {
    return QStringLiteral("Item%1").arg(number);
}

void TuiFunctionItem::SetBuffer(const void* data, quint32 size) {
    if (!data) size = 0;
    FBuffer.resize(size);
    if (size) std::memcpy(FBuffer.data(), data, size);
}

TuiFunctionItem* TuiFunctionItems::Items(int index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TuiFunctionItem* TuiFunctionItems::Add() {
    const int n = FirstFreeItemNumber([this](const QString& name) {
        for (const auto& item : FItems)
            if (item->Name.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    });
    auto item = std::make_unique<TuiFunctionItem>();
    item->Name = ItemNameFor(n);
    item->FItemID = quint32(n);
    FItems.push_back(std::move(item));
    return FItems.back().get();
}
