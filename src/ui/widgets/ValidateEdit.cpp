/*
 * Holds a whole number as text and guards it in stages: key presses are refused before they change
 * anything, other changes are filtered through textChanged, and focus changes normalise the
 * result. Between those moments the text may be a lone sign or out of range, so ParseWholeNumber
 * decides what counts as a number.
 */
#include "ui/widgets/ValidateEdit.h"

#include <QKeyEvent>
#include <limits>

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {
namespace {

bool IsSign(QChar c) {
    return c == u'+' || c == u'-';
}
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

std::optional<int> ParseWholeNumber(const QString& text) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && IsSign(text[0])) i = 1;
    // Empty text and a lone sign both end here.
    if (i == text.size()) return std::nullopt;
    // Accumulate as a negative number: its range reaches one further than the positive side.
    long long value = 0;
    // The magnitude may reach 2147483648, but only with a minus sign: "-2147483648" passes, while
    // "2147483648" fails the check after the loop.
    constexpr long long kLimit = -static_cast<long long>(std::numeric_limits<int>::min());
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        // Checking after every digit keeps `value` from overflowing, however long the text is.
        if (value > kLimit) return std::nullopt;
    }
    if (!negative && value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(negative ? -value : value);
}

ValidateEdit::ValidateEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &ValidateEdit::EnforceForm);
}

int ValidateEdit::Value() const {
    return ParseWholeNumber(text()).value_or(0);
}

void ValidateEdit::SetValue(int value) {
    setText(QString::number(value));
}

void ValidateEdit::SetValueText(const QString& text) {
    const auto value = ParseWholeNumber(text);
    if (!value) {
        // Built with QString, not Format(): the widgets stay free of the engine's library.
        throw ConversionError(
            QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text).toStdString());
    }
    SetValue(*value);
}

QString ValidateEdit::CanonicalText(const QString& text) {
    if (text.isEmpty() || (text.size() == 1 && IsSign(text[0]))) return QStringLiteral("0");
    // "+007" becomes "7".
    if (const auto value = ParseWholeNumber(text)) return QString::number(*value);
    return text;
}

QString ValidateEdit::FilteredText(const QString& text) {
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The position is that in the input, so "a-5" gives "5", not "-5".
        if (IsDigit(text[i]) || (i == 0 && IsSign(text[i]))) kept.append(text[i]);
    }
    return kept;
}

bool ValidateEdit::AcceptsTyped(QChar c) const {
    const QString current = text();
    const qsizetype at = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype removed = hasSelectedText() ? selectedText().size() : 0;
    // Typing replaces the selection, so the character is judged against what remains: before "-5"
    // a digit is refused, but with the "-" selected it is accepted.
    const QString after = current.mid(at + removed);
    const bool signFollows = at == 0 && !after.isEmpty() && IsSign(after[0]);
    if (IsDigit(c)) return !signFollows;
    if (IsSign(c)) return at == 0 && !signFollows;
    return false;
}

void ValidateEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed[0].isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable && !AcceptsTyped(typed[0])) {
        event->accept();  // refused: nothing appears, and the key goes nowhere else
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ValidateEdit::EnforceForm() {
    // The setText below emits textChanged and re-enters this method; the flag ends that nested
    // call.
    if (enforcing_) return;
    const QString current = text();
    const QString kept = FilteredText(current);
    if (kept == current) return;
    // Put the caret after the same characters it followed, minus the ones that went.
    const qsizetype caretKept = FilteredText(current.left(cursorPosition())).size();
    enforcing_ = true;
    setText(kept);
    setCursorPosition(static_cast<int>(caretKept));
    enforcing_ = false;
}

void ValidateEdit::Canonicalise() {
    const QString canonical = CanonicalText(text());
    if (canonical != text()) setText(canonical);
}

void ValidateEdit::focusInEvent(QFocusEvent* event) {
    // Done before the base handler, which may select all the text on entry; a later setText would
    // drop that selection.
    Canonicalise();
    QLineEdit::focusInEvent(event);
}

void ValidateEdit::focusOutEvent(QFocusEvent* event) {
    // The base handler can emit editingFinished, whose receivers then find the canonical text.
    Canonicalise();
    QLineEdit::focusOutEvent(event);
}

}  // namespace tessaro
