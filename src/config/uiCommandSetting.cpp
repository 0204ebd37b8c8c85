#include "config/uiCommandSetting.h"

#include <climits>

namespace {

const QString kItemNamePrefix = QStringLiteral("Command");

} // namespace

TuiCommand& TuiCommands::Add(const QString& Name) {
    FItems.push_back(std::make_unique<TuiCommand>(this));
    TuiCommand& item = *FItems.back();
    item.Name = Name;
    SetItemName(item);
    return item;
}

void TuiCommands::Assign(const TuiCommands& Source) {
    if (&Source == this) return;
    std::vector<std::unique_ptr<TuiCommand>> copies;
    copies.reserve(Source.FItems.size());
    for (const auto& from : Source.FItems) {
        auto item = std::make_unique<TuiCommand>(this);
        item->Name = from->Name;
        item->Description = from->Description;
        item->OnExecute = from->OnExecute;
        copies.push_back(std::move(item));
    }
    FItems = std::move(copies);
}

void TuiCommands::SetItemName(TuiCommand& Item) {
    if (!Item.Name.isEmpty()) return;
    auto taken = [this](const QString& name) {
        for (const auto& other : FItems)
            if (other->Name.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    for (int n = 1; n < INT_MAX; ++n) {
        const QString name = kItemNamePrefix + QString::number(n);
        if (!taken(name)) {
            Item.Name = name;
            return;
        }
    }
}

TuiCommandSetting::TuiCommandSetting(QObject* AOwner) : QObject(AOwner), FCommands(this) {}

TuiCommandSetting::~TuiCommandSetting() = default;

bool TuiCommandSetting::SetData(void* buffer, int size) {
    // A handler may run the event loop; the list is not changed at run time, so indexes hold.
    for (int i = 0; i < FCommands.Count(); ++i) {
        const TOnGetAndSetSetting handler = FCommands.Items(i).OnExecute;
        if (handler) handler(TuiGetSet::uiSet, buffer, quint32(size < 0 ? 0 : size));
    }
    return true;
}
