#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/UpdateCheck.h"

namespace tessaro::test {

// Answers the update check from a script and records what it was shown, in order.
class ScriptedUser final : public UpdateUser {
  public:
    struct Event {
        enum Kind { kInform, kAsk, kChoose, kOpen } kind;
        std::string text;
    };

    bool answerYes = true;
    std::optional<std::string> chosenFile;  // no value: the person cancels the save dialog
    bool openSucceeds = true;
    std::string separator = ",";
    std::function<void()> onStatus;  // runs inside each progress line, as event processing would
    std::function<void()> onChoose;  // runs while the save dialog is open, as its event loop would

    std::vector<Event> events;
    std::vector<std::string> statusLines;
    std::optional<ArchiveSaveRequest> saveRequest;

    void Inform(const std::string& text) override { events.push_back({Event::kInform, text}); }
    bool Ask(const std::string& text) override {
        events.push_back({Event::kAsk, text});
        return answerYes;
    }
    std::optional<std::string> ChooseArchiveFile(const ArchiveSaveRequest& request) override {
        events.push_back({Event::kChoose, request.proposedName});
        saveRequest = request;
        if (onChoose) onChoose();
        return chosenFile;
    }
    bool OpenArchive(const std::string& path) override {
        events.push_back({Event::kOpen, path});
        return openSucceeds;
    }
    void ShowStatus(const std::string& text) override {
        statusLines.push_back(text);
        if (onStatus) onStatus();
    }
    std::string DecimalSeparator() const override { return separator; }

    // The texts shown in message boxes (Inform and Ask), in order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const Event& e : events) {
            if (e.kind == Event::kInform || e.kind == Event::kAsk) out.push_back(e.text);
        }
        return out;
    }
};

}  // namespace tessaro::test
