/*
 * Saves and restores a control's value in an ini section under the control's object name. Each
 * direction has its own table of rows; WriteControl and ReadControl pass the control through the
 * whole table, and a row acts only if its cast succeeds. The rows don't exclude one another, so
 * where two match the same control the later one has the last word. A new kind of control needs a
 * row in both tables with matching entry names.
 */
#include "ui/ControlKinds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <algorithm>

#include "settings/IniFile.h"
#include "ui/DateTimeDays.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/LabeledEdit.h"
#include "ui/widgets/PathEdit.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/ValidateEdit.h"

namespace tessaro {
namespace {

// Holds references only, so it must not outlive the strings it was built from; both callers keep
// them alive while the rows run.
struct Entry {
    const std::string& section;
    const std::string& name;
};

std::string Utf8(const QString& text) {
    return text.toStdString();
}
QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A plain list: a check-list box is a list widget too, but is stored by its checks.
QListWidget* PlainList(QObject* o) {
    auto* list = qobject_cast<QListWidget*>(o);
    return list != nullptr && qobject_cast<CheckListBox*>(o) == nullptr ? list : nullptr;
}

// An action that can't be checked has no state to keep; null makes the rows skip it.
QAction* CheckableAction(QObject* o) {
    auto* action = qobject_cast<QAction*>(o);
    return action != nullptr && action->isCheckable() ? action : nullptr;
}

using WriteRow = void (*)(IniFile&, const Entry&, QObject*);

// The lambdas capture nothing, which lets them convert to plain function pointers and sit in a
// constexpr table.
constexpr WriteRow kWriteRows[] = {
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QLineEdit*>(o))
            ini.WriteString(e.section, e.name, Utf8(c->text()));
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<LabeledEdit*>(o))
            ini.WriteString(e.section, e.name, Utf8(c->text()));
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<PathEdit*>(o))
            ini.WriteString(e.section, e.name, Utf8(c->Path()));
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            ini.WriteString(e.section, e.name, Utf8(c->currentText()));
            // A combo box named Font showing Arial at index 2 is stored as Font=Arial and FontI=2.
            ini.WriteInteger(e.section, e.name + "I", c->currentIndex());
        }
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QCheckBox*>(o)) ini.WriteBool(e.section, e.name, c->isChecked());
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<RadioGroup*>(o))
            ini.WriteInteger(e.section, e.name, c->ItemIndex());
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        // PlainList keeps check-list boxes out of this row, since their entry of the same name
        // holds an item count and not a row.
        if (auto* c = PlainList(o)) ini.WriteInteger(e.section, e.name, c->currentRow());
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<CheckListBox*>(o)) {
            // Three items under the name Opts with only the second checked give the count Opts=3,
            // then Opts0 and Opts2 false and Opts1 true.
            ini.WriteInteger(e.section, e.name, c->ItemCount());
            for (int i = 0; i < c->ItemCount(); ++i) {
                ini.WriteBool(e.section, e.name + std::to_string(i), c->IsChecked(i));
            }
        }
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = CheckableAction(o)) ini.WriteBool(e.section, e.name, c->isChecked());
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QDateTimeEdit*>(o)) {
            // The date-time becomes one number: 1 January 1900, 06:00 is stored as 2.25.
            ini.WriteFloat(e.section, e.name, DateTimeToDays(c->dateTime()));
        }
    },
    [](IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QSlider*>(o)) ini.WriteInteger(e.section, e.name, c->value());
    },
};

// The current text goes through UTF-8 and back as the default, so a missing entry sets the text
// the control already shows.
QString ReadText(const IniFile& ini, const Entry& e, const QString& current) {
    return FromUtf8(ini.ReadString(e.section, e.name, Utf8(current)));
}

void ReadListRow(const IniFile& ini, const Entry& e, QListWidget* list) {
    const int row = ini.ReadInteger(e.section, e.name, list->currentRow());
    // The list may hold fewer items than when the row was stored. Row 3 in a list of three items
    // is out of range and ends, like a stored -1, with nothing selected.
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row);
    } else {
        // Clearing the selection leaves the current item in place, and it is the current row that
        // gets saved, so both are reset.
        list->clearSelection();
        list->setCurrentRow(-1);
    }
}

void ReadChecks(const IniFile& ini, const Entry& e, CheckListBox* list) {
    // A stored count beyond the list's items has nothing to apply to.
    const int stored = ini.ReadInteger(e.section, e.name, list->ItemCount());
    // With 5 stored and 3 items, three checks are read; with 2 stored and 4 items, the last two
    // keep their state. A negative count reads none.
    const int count = std::min(stored, list->ItemCount());
    for (int i = 0; i < count; ++i) {
        list->SetChecked(i,
                         ini.ReadBool(e.section, e.name + std::to_string(i), list->IsChecked(i)));
    }
}

void ReadDateTime(const IniFile& ini, const Entry& e, QDateTimeEdit* edit) {
    const double days = ini.ReadFloat(e.section, e.name, DateTimeToDays(edit->dateTime()));
    const QDateTime value = DaysToDateTime(days);
    // A number that is not finite or too large for a date converts to an invalid date-time, and
    // the edit then keeps its value.
    if (value.isValid()) edit->setDateTime(value);
}

using ReadRow = void (*)(const IniFile&, const Entry&, QObject*);

// Each row passes the control's present value as the default and reads the entry names its kind is
// written under.
constexpr ReadRow kReadRows[] = {
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            c->setCurrentIndex(ini.ReadInteger(e.section, e.name + "I", c->currentIndex()));
            // The text comes after the index so that it wins. If Arial was stored with index 2 but
            // now sits at 0, the text moves a fixed list from 2 to 0. The default is taken after
            // the index was set, so without a stored text the item chosen by index stays.
            c->setCurrentText(ReadText(ini, e, c->currentText()));
        }
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<LabeledEdit*>(o)) c->setText(ReadText(ini, e, c->text()));
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<PathEdit*>(o)) c->SetPath(ReadText(ini, e, c->Path()));
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QLineEdit*>(o)) c->setText(ReadText(ini, e, c->text()));
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        // The write table has no row of its own for this kind, so its entry comes from whichever
        // other row matches the control. The default is the value turned into text because
        // SetValueText takes text.
        if (auto* c = qobject_cast<ValidateEdit*>(o)) {
            c->SetValueText(ReadText(ini, e, QString::number(c->Value())));
        }
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QCheckBox*>(o))
            c->setChecked(ini.ReadBool(e.section, e.name, c->isChecked()));
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<RadioGroup*>(o)) {
            c->SetItemIndex(ini.ReadInteger(e.section, e.name, c->ItemIndex()));
        }
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = PlainList(o)) ReadListRow(ini, e, c);
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<CheckListBox*>(o)) ReadChecks(ini, e, c);
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        // Restoring a different state emits the action's toggled signal but not triggered, so
        // slots connected to toggled run during loading.
        if (auto* c = CheckableAction(o))
            c->setChecked(ini.ReadBool(e.section, e.name, c->isChecked()));
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        if (auto* c = qobject_cast<QDateTimeEdit*>(o)) ReadDateTime(ini, e, c);
    },
    [](const IniFile& ini, const Entry& e, QObject* o) {
        // The slider limits the value to its own range: a stored 150 on a slider from 0 to 100
        // becomes 100. The range must therefore be set before the control is read.
        if (auto* c = qobject_cast<QSlider*>(o))
            c->setValue(ini.ReadInteger(e.section, e.name, c->value()));
    },
};

}  // namespace

// The control must not be null, as its name is read at once. Without a name there is no key to
// store under, so nothing is written.
void WriteControl(IniFile& ini, const std::string& section, QObject* control) {
    const std::string name = Utf8(control->objectName());
    if (name.empty()) return;
    const Entry entry{section, name};
    for (const WriteRow row : kWriteRows) row(ini, entry, control);
}

// Nothing is caught here: an exception from one row reaches the caller and leaves the later rows
// for this control unapplied.
void ReadControl(const IniFile& ini, const std::string& section, QObject* control) {
    const std::string name = Utf8(control->objectName());
    if (name.empty()) return;
    const Entry entry{section, name};
    for (const ReadRow row : kReadRows) row(ini, entry, control);
}

}  // namespace tessaro
