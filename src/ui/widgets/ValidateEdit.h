#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

namespace tessaro {

// A right-aligned edit for a signed whole number. Typing admits digits and one leading sign;
// whatever arrives otherwise (paste, drop, a programmatic setText) is cut down to its digits and a
// sign that stands first. Entering or leaving the edit rewrites the text in canonical form.
class ValidateEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit ValidateEdit(QWidget* parent = nullptr);

    // The text read as a signed 32-bit number: 0 when it is empty, a lone sign or out of range.
    // Reading has no side effect.
    int Value() const;
    void SetValue(int value);

    // Assigns Value from a text that must be a whole number in 32-bit range (optional sign, decimal
    // digits). Raises ConversionError ("'%s' ist kein gültiger Integerwert") otherwise, the empty
    // text included, and leaves the edit unchanged.
    void SetValueText(const QString& text);

    // "" and a lone sign become "0"; leading zeros and "+" go. A number outside 32 bits is left
    // as it stands, so the user sees what was typed even though it reads as 0.
    static QString CanonicalText(const QString& text);
    // Keeps the digits and a sign that stands first.
    static QString FilteredText(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool AcceptsTyped(QChar c) const;
    void EnforceForm();
    void Canonicalise();

    bool enforcing_ = false;
};

// Reads "[sign]digits" as a 32-bit number; no value for anything else.
std::optional<int> ParseWholeNumber(const QString& text);

}  // namespace tessaro
