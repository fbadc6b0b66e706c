/*
 * Drives a line edit that holds its text to an optional leading sign followed by digits, using
 * simulated keys, the clipboard, setText, insert and real focus changes. The table tests fetch one
 * row at a time into a fresh edit. Text of the right form can still be no int, such as a lone sign
 * or eleven digits, and the tests pin down how each path treats it: Value() reads 0, a focus
 * change shows 0 or leaves an oversized number alone, and SetValueText throws a ConversionError.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "base/Error.h"
#include "base/Format.h"
#include "ui/widgets/ValidateEdit.h"

using tessaro::ValidateEdit;

// The width edit as a user meets it: what typing, pasting and moving the focus do to its text,
// and what the program then reads as its value.
class ValidateEditTest : public QObject {
    Q_OBJECT

  private slots:
    void typing_data();
    void typing();
    void editingKeys();
    void pasting_data();
    void pasting();
    void programmaticTextKeepsTheForm();
    void focusRewrites_data();
    void focusRewrites();
    void valueReadsWithoutSideEffect_data();
    void valueReadsWithoutSideEffect();
    void setValueText_data();
    void setValueText();
    void isRightAligned();
};

void ValidateEditTest::typing_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");  // characters selected from the caret on
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letters, space, separators refused") << "80" << 2 << 0 << "abc ,.e"
                                                        << "80";
    // The caret stands behind the 8, so 5 and 7 go between 8 and 0.
    QTest::newRow("digits anywhere") << "80" << 1 << 0 << "57"
                                     << "8570";
    QTest::newRow("minus then five") << "" << 0 << 0 << "-5"
                                     << "-5";
    QTest::newRow("plus then five") << "" << 0 << 0 << "+5"
                                    << "+5";
    QTest::newRow("sign after a digit refused") << "" << 0 << 0 << "5-"
                                                << "5";
    QTest::newRow("sign only at the start") << "12" << 1 << 0 << "-+"
                                            << "12";
    QTest::newRow("sign before digits") << "12" << 0 << 0 << "-"
                                        << "-12";
    // The caret is at the start, where a sign is normally welcome, but the text already has one.
    QTest::newRow("second sign refused") << "-5" << 0 << 0 << "+-"
                                         << "-5";
    QTest::newRow("sign twice in a row refused") << "" << 0 << 0 << "--5"
                                                 << "-5";
    // Accepting the digit would give 7-5, with the sign no longer in front.
    QTest::newRow("digit before the sign refused") << "-5" << 0 << 0 << "7"
                                                   << "-5";
    // The selected characters count as gone when the new one is judged, so the old minus does not
    // block the plus.
    QTest::newRow("sign replacing selected sign") << "-5" << 0 << 1 << "+"
                                                  << "+5";
    QTest::newRow("digit replacing everything") << "-5" << 0 << 2 << "7"
                                                << "7";
    // Selecting two characters from the start covers 80; the minus takes their place in front of
    // the remaining 5.
    QTest::newRow("sign replacing a selection at the start") << "805" << 0 << 2 << "-"
                                                             << "-5";
    // Typing is not limited to the range of int: this number is above 2147483647 and still goes in
    // whole.
    QTest::newRow("eleven digits") << "" << 0 << 0 << "12345678901"
                                   << "12345678901";
}

void ValidateEditTest::typing() {
    QFETCH(QString, initial);
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    ValidateEdit edit;
    edit.setText(initial);
    // setText leaves the caret at the end, so the row's caret or selection is set only after the
    // text.
    if (selected > 0) {
        edit.setSelection(caret, selected);
    } else {
        edit.setCursorPosition(caret);
    }
    // Keys arrive one by one, each judged against the text the previous one left. For 5- the digit
    // goes in first and the minus is then refused.
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), expected);
}

// Keys that edit or move must pass the character filter. The text goes from -80 to -8 by
// Backspace, to 8 when Delete takes the sign, and to 81 after End and a digit.
void ValidateEditTest::editingKeys() {
    ValidateEdit edit;
    edit.setText(QStringLiteral("-80"));
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("-8"));
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("8"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, QStringLiteral("1"));
    QCOMPARE(edit.text(), QStringLiteral("81"));
}

void ValidateEditTest::pasting_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letters dropped") << "" << 0 << "12a3"
                                     << "123";
    QTest::newRow("leading sign kept") << "" << 0 << "-4x2"
                                       << "-42";
    QTest::newRow("plus kept") << "" << 0 << "+7"
                               << "+7";
    // The letter is dropped, yet the minus behind it does not become a leading sign: its place in
    // the pasted text counts, so the result is 5 and not -5.
    QTest::newRow("sign not first dropped") << "" << 0 << "a-5"
                                            << "5";
    // The sign leads the pasted text but would land behind the 5, so only the 3 goes in.
    QTest::newRow("sign pasted after digits") << "5" << 1 << "-3"
                                              << "53";
    QTest::newRow("sign pasted before a sign") << "-5" << 0 << "-"
                                               << "-5";
    QTest::newRow("nothing usable") << "" << 0 << "width"
                                    << "";
    // Whitespace is skipped without ending the paste, so the digit after the line break still
    // arrives.
    QTest::newRow("spaces and line breaks") << "1" << 1 << " 2\n3 "
                                            << "123";
}

// Paste by keyboard and by the context menu's slot; both must end in the same text.
void ValidateEditTest::pasting() {
    QFETCH(QString, initial);
    QFETCH(int, caret);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);

    // The clipboard belongs to the application, not to an edit, so one setText serves both pastes
    // below.
    QApplication::clipboard()->setText(clipboard);
    ValidateEdit byKey;
    byKey.setText(initial);
    byKey.setCursorPosition(caret);
    QTest::keySequence(&byKey, QKeySequence::Paste);
    QCOMPARE(byKey.text(), expected);

    ValidateEdit byMenu;
    byMenu.setText(initial);
    byMenu.setCursorPosition(caret);
    byMenu.paste();
    QCOMPARE(byMenu.text(), expected);
}

void ValidateEditTest::programmaticTextKeepsTheForm() {
    ValidateEdit edit;
    edit.setText(QStringLiteral("w1d2th"));
    QCOMPARE(edit.text(), QStringLiteral("12"));
    // The caret stays behind the characters it followed.
    edit.setText(QStringLiteral("12"));
    edit.setCursorPosition(1);
    // Only the 9 is inserted between 1 and 2. The caret moves by that one character to 2; counting
    // the dropped x would put it at 3.
    edit.insert(QStringLiteral("x9"));
    QCOMPARE(edit.text(), QStringLiteral("192"));
    QCOMPARE(edit.cursorPosition(), 2);
}

void ValidateEditTest::focusRewrites_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");

    QTest::newRow("leading zeros") << "0080"
                                   << "80" << 80;
    QTest::newRow("empty") << ""
                           << "0" << 0;
    // A sign without digits has the right form but no number, so it is shown and read as 0.
    QTest::newRow("lone minus") << "-"
                                << "0" << 0;
    QTest::newRow("lone plus") << "+"
                               << "0" << 0;
    QTest::newRow("plus dropped") << "+5"
                                  << "5" << 5;
    QTest::newRow("negative zeros") << "-007"
                                    << "-7" << -7;
    QTest::newRow("minus zero") << "-0"
                                << "0" << 0;
    QTest::newRow("largest") << "2147483647"
                             << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483648"
                              << "-2147483648" << int(-2147483647 - 1);
    // A number outside the range of int is not rewritten, though its value reads as 0.
    QTest::newRow("eleven digits stay as typed") << "12345678901"
                                                 << "12345678901" << 0;
    // 2147483648 is the largest int plus one, the first positive number that is left as typed.
    QTest::newRow("one beyond stays as typed") << "2147483648"
                                               << "2147483648" << 0;
    // Twelve characters, but the number fits once the zeros are gone, so length alone cannot
    // decide what is too large.
    QTest::newRow("zeros before a large number") << "002147483647"
                                                 << "2147483647" << 2147483647;
}

// Through real focus changes in a shown window: the edit rewrites when it is left and when it is
// entered again.
void ValidateEditTest::focusRewrites() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);

    // The window lives on the stack and owns the layout and both edits as its children, so they
    // are destroyed with it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new ValidateEdit(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only while its window is active, so the focus steps below
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Entering the edit rewrites empty text to 0, so it is cleared here to leave the typed
    // characters alone in it.
    edit->clear();
    QTest::keyClicks(edit, typed);
    // Typing must not rewrite anything yet; the change checked further down then comes from losing
    // the focus.
    QCOMPARE(edit->text(), typed);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->Value(), value);

    // The other edit still has the focus, so this restores the raw text without a focus change,
    // and entering the edit is what rewrites it.
    edit->setText(typed);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), shown);
}

void ValidateEditTest::valueReadsWithoutSideEffect_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("80") << "80" << 80;
    QTest::newRow("leading zeros") << "0080" << 80;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("lone sign") << "-" << 0;
    QTest::newRow("eleven digits") << "12345678901" << 0;
    // One below the smallest int, so it reads as 0 instead of wrapping round to a positive number.
    QTest::newRow("below range") << "-2147483649" << 0;
}

void ValidateEditTest::valueReadsWithoutSideEffect() {
    QFETCH(QString, text);
    QFETCH(int, value);

    ValidateEdit edit;
    edit.setText(text);
    QCOMPARE(edit.Value(), value);
    // Reading must leave even 0080 or a lone sign as it stands; rewriting belongs to focus
    // changes.
    QCOMPARE(edit.text(), text);
}

void ValidateEditTest::setValueText_data() {
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("shown");  // null: refused with a conversion error

    QTest::newRow("number") << "120"
                            << "120";
    QTest::newRow("negative") << "-5"
                              << "-5";
    QTest::newRow("canonical form") << "+0080"
                                    << "80";
    // QString() is null, which setValueText tells apart from an empty string by isNull().
    QTest::newRow("letters") << "abc" << QString();
    // Stricter than Value(), which reads empty text as 0.
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("lone sign") << "-" << QString();
    QTest::newRow("eleven digits") << "12345678901" << QString();
    // Refused as a whole, not filtered: dropping the point, as typing does, would turn 1.5 into
    // 15.
    QTest::newRow("decimal") << "1.5" << QString();
    QTest::newRow("space inside") << "1 2" << QString();
}

void ValidateEditTest::setValueText() {
    QFETCH(QString, assigned);
    QFETCH(QString, shown);

    ValidateEdit edit;
    // Gives the edit a known text, so the last check can tell that a refused value left it
    // untouched.
    edit.setText(QStringLiteral("80"));
    if (!shown.isNull()) {
        edit.SetValueText(assigned);
        QCOMPARE(edit.text(), shown);
        return;
    }
    try {
        edit.SetValueText(assigned);
        // Reached only when SetValueText returns without throwing.
        QFAIL("no conversion error");
    } catch (const tessaro::ConversionError& e) {
        // The message quotes the assigned text as it was given, and its bytes are read as UTF-8
        // because it contains an umlaut.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("'%1' ist kein gültiger Integerwert").arg(assigned));
    }
    QCOMPARE(edit.text(), QStringLiteral("80"));
}

void ValidateEditTest::isRightAligned() {
    ValidateEdit edit;
    // alignment() can carry vertical flags as well, so the right flag is masked out instead of
    // comparing the whole value.
    QVERIFY(edit.alignment() & Qt::AlignRight);
}

// Creates the QApplication that the widgets and the clipboard need before the slots run.
QTEST_MAIN(ValidateEditTest)
#include "ValidateEditTest.moc"
