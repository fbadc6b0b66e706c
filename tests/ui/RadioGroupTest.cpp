/*
 * Checks a group of radio buttons through its item list, its selected index and the buttons
 * themselves, covering indexes out of range, mouse clicks, list changes, layout and change
 * signals. Each test builds its own RadioGroup and fills it from Modes, so no state passes between
 * tests. CheckedButtons counts what the buttons show, to be held against the index the group
 * reports.
 */
#include <QRadioButton>
#include <QtTest>

#include "ui/widgets/RadioGroup.h"

using tessaro::RadioGroup;

class RadioGroupTest : public QObject {
    Q_OBJECT

  private slots:
    void clampsTheIndex_data();
    void clampsTheIndex();
    void noneSelectedUnchecksEveryButton();
    void clickSelectsExactlyOne();
    void newItemsKeepTheIndexWithinTheList();
    void itemsInOneColumnInOrder();
    void reportsEveryChangeOnce();
};

namespace {

QStringList Modes() {
    return {QStringLiteral("Monochrome"), QStringLiteral("Color, Chars ACGT"),
            QStringLiteral("Color, all ASCII-Chars")};
}

// Asks the buttons rather than ItemIndex(), so two buttons checked at once, or an index that moved
// without its button, give a wrong count. An empty group gives 0.
int CheckedButtons(const RadioGroup& group) {
    int n = 0;
    for (int i = 0; i < group.Count(); ++i) n += group.Button(i)->isChecked() ? 1 : 0;
    return n;
}

}  // namespace

void RadioGroupTest::clampsTheIndex_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("selected");

    QTest::newRow("within") << 3 << 0 << 0;
    QTest::newRow("last") << 3 << 2 << 2;
    QTest::newRow("beyond the last") << 3 << 7 << 2;
    // Three items have the indexes 0 to 2, so 3 is the first one that must be pulled back to 2.
    QTest::newRow("just beyond") << 3 << 3 << 2;
    QTest::newRow("none") << 3 << -1 << -1;
    QTest::newRow("below none") << 3 << -5 << -1;
    // Written as a subtraction because 2147483648 does not fit an int, and the column holds int.
    QTest::newRow("most negative") << 3 << int(-2147483647 - 1) << -1;
    QTest::newRow("empty group") << 0 << 1 << -1;
}

void RadioGroupTest::clampsTheIndex() {
    QFETCH(int, items);
    QFETCH(int, requested);
    QFETCH(int, selected);

    RadioGroup group;
    group.SetItems(Modes().mid(0, items));
    // Starts from index 1, which no row with three items expects, so a request that is ignored
    // cannot pass.
    group.SetItemIndex(items > 1 ? 1 : -1);
    group.SetItemIndex(requested);
    QCOMPARE(group.ItemIndex(), selected);
    QCOMPARE(CheckedButtons(group), selected >= 0 ? 1 : 0);
    if (selected >= 0) QVERIFY(group.Button(selected)->isChecked());
}

void RadioGroupTest::noneSelectedUnchecksEveryButton() {
    RadioGroup group;
    group.SetItems(Modes());
    group.SetItemIndex(2);
    group.SetItemIndex(-1);
    QCOMPARE(CheckedButtons(group), 0);
    // The group is exclusive again afterwards.
    group.SetItemIndex(0);
    // Two selections in a row are needed: without exclusivity button 0 would stay checked beside
    // button 1 and the count would be 2.
    group.SetItemIndex(1);
    QCOMPARE(CheckedButtons(group), 1);
    QCOMPARE(group.ItemIndex(), 1);
}

void RadioGroupTest::clickSelectsExactlyOne() {
    RadioGroup group;
    group.SetItems(Modes());
    group.SetItemIndex(1);
    group.resize(168, 69);
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    QRadioButton* last = group.Button(2);
    // Clicks near the left edge, where the indicator sits; a radio button reacts only on its
    // indicator and label, not across its whole width.
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(5, last->height() / 2));
    QCOMPARE(group.ItemIndex(), 2);
    QCOMPARE(CheckedButtons(group), 1);
}

void RadioGroupTest::newItemsKeepTheIndexWithinTheList() {
    RadioGroup group;
    group.SetItems(Modes());
    group.SetItemIndex(2);
    group.SetItems(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    QCOMPARE(group.ItemIndex(), 2);
    // Index 2 survives the growth to four items, but one item leaves only index 0, and an empty
    // list leaves -1.
    group.SetItems({QStringLiteral("only")});
    QCOMPARE(group.ItemIndex(), 0);
    group.SetItems({});
    QCOMPARE(group.ItemIndex(), -1);
    QCOMPARE(group.Button(0), nullptr);
}

void RadioGroupTest::itemsInOneColumnInOrder() {
    RadioGroup group;
    group.SetItems(Modes());
    group.resize(168, 100);
    group.show();
    // The layout has placed the buttons only once the window is shown, so positions are compared
    // after that.
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    QCOMPARE(group.Items(), Modes());
    for (int i = 1; i < group.Count(); ++i) {
        QCOMPARE(group.Button(i)->x(), group.Button(0)->x());
        QVERIFY(group.Button(i)->y() > group.Button(i - 1)->y());
        QCOMPARE(group.Button(i)->text(), Modes()[i]);
    }
}

// Whoever follows the selection (the preview follows the mode) hears each change once, whether
// it came from a click or from code, and nothing when the selection stays.
void RadioGroupTest::reportsEveryChangeOnce() {
    RadioGroup group;
    group.SetItems(Modes());
    // Connected after SetItems, so only the selections below are recorded.
    QSignalSpy changes(&group, &RadioGroup::itemIndexChanged);
    group.SetItemIndex(1);
    group.SetItemIndex(1);
    group.SetItemIndex(2);
    group.SetItemIndex(-1);
    group.SetItemIndex(-1);
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    QRadioButton* first = group.Button(0);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, first->height() / 2));
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, first->height() / 2));
    QList<int> seen;
    for (const QList<QVariant>& change : changes) seen << change.at(0).toInt();
    // The repeated 1, the repeated -1 and the second click on the first button add nothing, which
    // leaves four entries. The extra parentheses keep the commas of the list from splitting the
    // macro's arguments.
    QCOMPARE(seen, (QList<int>{1, 2, -1, 0}));
}

QTEST_MAIN(RadioGroupTest)
#include "RadioGroupTest.moc"
