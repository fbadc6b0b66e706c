#pragma once

// Recording stand-ins for the seams the windows talk through, so tests answer dialogs and error
// boxes in place of a person and see what the program handed to the desktop.

#include <QMimeData>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DocumentOpener.h"
#include "ui/Clipboard.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReporter.h"

namespace tessaro::testing {

class RecordingOpener final : public DocumentOpener {
  public:
    void Open(const std::string& pathOrUrl) override {
        opened.push_back(pathOrUrl);
        if (onOpen) onOpen();
    }
    std::vector<std::string> opened;
    std::function<void()> onOpen;  // runs inside every hand-over
};

// Answers come from queues; an empty queue answers "cancel".
class ScriptedDialogs final : public Dialogs {
  public:
    struct OpenCall {
        QStringList filters;
        QString preselected;
    };
    struct SaveCall {
        QString proposedName;
        QString defaultSuffix;
        QStringList filters;    // offered by a dialog that lets the user choose among them
        QString preselected;
    };
    struct Message {
        QString title;
        QString text;
    };

    std::optional<QString> OpenPicture(QWidget*, const QStringList& filters,
                                       QString& selectedFilter) override {
        openCalls.push_back({filters, selectedFilter});
        if (openAnswers.empty()) return std::nullopt;
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        if (answer && !filterToChoose.isEmpty()) selectedFilter = filterToChoose;
        return answer;
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&,
                                    const QString& proposedName, const QString& defaultSuffix,
                                    const QStringList&) override {
        saveCalls.push_back({proposedName, defaultSuffix, {}, {}});
        if (saveAnswers.empty()) return std::nullopt;
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    // Answers from the same queue as SaveFile; the "user" picks filterToChoose when one is set.
    std::optional<QString> SaveFileChoosing(QWidget*, const QString&, const QString& proposedName,
                                            const QStringList& filters,
                                            QString& selectedFilter) override {
        saveCalls.push_back({proposedName, QString(), filters, selectedFilter});
        if (saveAnswers.empty()) return std::nullopt;
        auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        if (answer && !filterToChoose.isEmpty()) selectedFilter = filterToChoose;
        return answer;
    }
    void Error(QWidget*, const QString& title, const QString& text) override {
        errors.push_back({title, text});
    }
    void Information(QWidget*, const QString& title, const QString& text) override {
        informations.push_back({title, text});
    }
    bool Question(QWidget*, const QString&, const QString&) override { return false; }

    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    QString filterToChoose;  // the filter the "user" picks when confirming, in either dialog
    std::vector<OpenCall> openCalls;
    std::vector<SaveCall> saveCalls;
    std::vector<Message> errors;
    std::vector<Message> informations;
};

// Presses the queued buttons in order, then "continue application".
class ScriptedErrorBox final : public ErrorBox {
  public:
    ErrorChoice Ask(const QString& message, const QString& errorText) override {
        messages.push_back(message);
        errorTexts.push_back(errorText);
        if (onAsk) onAsk();
        if (choices.empty()) return ErrorChoice::Continue;
        const ErrorChoice choice = choices.front();
        choices.pop_front();
        return choice;
    }
    void ShowReport(const QString& report) override { shownReports.push_back(report); }

    std::deque<ErrorChoice> choices;
    std::function<void()> onAsk;  // runs while the box is up
    QStringList messages;
    QStringList errorTexts;
    QStringList shownReports;
};

// Keeps everything put on it, the latest last.
class RecordingClipboard final : public Clipboard {
  public:
    void Put(std::unique_ptr<QMimeData> data) override { puts.push_back(std::move(data)); }
    std::vector<std::unique_ptr<QMimeData>> puts;
};

class RecordingAppControl final : public AppControl {
  public:
    void Restart() override { events.push_back("restart"); }
    void Quit() override { events.push_back("quit"); }
    std::vector<std::string> events;
};

}  // namespace tessaro::testing
