// The named-command component: naming of new items, running the commands in order, copying a
// list into the component.

#include "config/uiCommandSetting.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList namesOf(const TuiCommands& list) {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) names << list.Items(i).Name;
    return names;
}

TEST(uiCommandSetting, UnnamedItemsTakeTheSmallestFreeNumberComparedWithoutCase) {
    struct Case {
        const char* what;
        QStringList before; // names of items already there
        int added;          // unnamed items added after them
        QStringList after;
    } cases[] = {
        {"empty list", {}, 3, {"Command1", "Command2", "Command3"}},
        {"a gap is filled first", {"command2"}, 2, {"command2", "Command1", "Command3"}},
        {"other names take no number", {"SetCPI", "Command"}, 1, {"SetCPI", "Command", "Command1"}},
        {"upper case counts as taken", {"COMMAND1"}, 1, {"COMMAND1", "Command2"}},
    };
    for (const Case& c : cases) {
        TuiCommandSetting setting;
        for (const QString& name : c.before) setting.Commands().Add(name);
        for (int i = 0; i < c.added; ++i) setting.Commands().Add();
        EXPECT_EQ(namesOf(setting.Commands()), c.after) << c.what;
    }
}

TEST(uiCommandSetting, SetDataRunsTheHandlersInOrderAndSkipsCommandsWithoutOne) {
    TuiCommandSetting setting;
    QStringList ran;
    int payload = 42;
    auto handler = [&](const char* name) {
        return [&ran, &payload, name](TuiGetSet type, void* buffer, quint32 size) {
            EXPECT_EQ(type, TuiGetSet::uiSet);
            EXPECT_EQ(buffer, &payload);
            EXPECT_EQ(size, sizeof payload);
            ran << name;
        };
    };
    setting.Commands().Add(QStringLiteral("A")).OnExecute = handler("A");
    setting.Commands().Add(QStringLiteral("SetLED"));
    setting.Commands().Add(QStringLiteral("B")).OnExecute = handler("B");
    EXPECT_TRUE(setting.SetData(&payload, int(sizeof payload)));
    EXPECT_EQ(ran, (QStringList{"A", "B"}));

    TuiCommandSetting empty;
    EXPECT_TRUE(empty.SetData(&payload, 0));
}

TEST(uiCommandSetting, AssigningAListCopiesItIntoTheOwnedOne) {
    TuiCommandSetting source;
    int runs = 0;
    TuiCommand& first = source.Commands().Add(QStringLiteral("First"));
    first.Description = QStringLiteral("shows the first group");
    first.OnExecute = [&runs](TuiGetSet, void*, quint32) { ++runs; };
    source.Commands().Add();

    TuiCommandSetting target;
    target.Commands().Add(QStringLiteral("Old"));
    TuiCommands* owned = &target.Commands();
    target.SetCommands(source.Commands());
    EXPECT_EQ(&target.Commands(), owned);
    EXPECT_EQ(target.Commands().Owner(), &target);
    EXPECT_EQ(namesOf(target.Commands()), (QStringList{"First", "Command1"}));
    EXPECT_EQ(target.Commands().Items(0).Description, "shows the first group");
    EXPECT_EQ(target.Commands().Items(0).Collection(), owned);

    // The copies are the target's own: changing the source afterwards leaves them alone.
    source.Commands().Items(0).Name = QStringLiteral("Renamed");
    source.Commands().Clear();
    EXPECT_EQ(target.Commands().Items(0).Name, "First");
    target.SetData(nullptr, 0);
    EXPECT_EQ(runs, 1);
}

} // namespace
