#pragma once

#include <QString>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

namespace tessaro {

class DocumentOpener;

// The buttons of the error box.
enum class ErrorChoice { SendReport, ShowReport, Continue, Restart, Close };

// The error box the user answers. The real one is a message box; tests pick a button.
class ErrorBox {
  public:
    virtual ~ErrorBox() = default;
    // Shows `message` with the error's own text below it and returns the button chosen.
    virtual ErrorChoice Ask(const QString& message, const QString& errorText) = 0;
    // Shows the text of one report.
    virtual void ShowReport(const QString& report) = 0;
};

// Ending or restarting the program from inside a failed command.
class AppControl {
  public:
    virtual ~AppControl() = default;
    // Starts a new instance of the program; the caller quits this one afterwards.
    virtual void Restart() = 0;
    // Ends the message loop; the windows are then destroyed in the usual order, so the
    // settings are still saved.
    virtual void Quit() = 0;
};

struct ReportSettings {
    std::string version;      // the program's version as text
    std::string supportMail;  // where "send bug report" addresses its mail
    std::filesystem::path reportFile;
};

// What the program does with an error nobody else handled: writes a report to the report file,
// shows the error box and carries out the user's choice. Commands, the create hook and the destroy
// hook run inside Guard, so no exception ever crosses the toolkit's event loop.
class ErrorReporter {
  public:
    static constexpr char kMessage[] = "An error occurred in the application.";
    static constexpr std::size_t kMaxReportFileBytes = 100000;

    ErrorReporter(ErrorBox& box, DocumentOpener& opener, AppControl& app, ReportSettings settings);

    // Reports an error raised by `command`; returns once the user has chosen to continue, or
    // after a restart or quit has been set going.
    void Report(const std::string& command, const std::string& errorText) noexcept;

    // Runs `action`; an exception leaving it is reported. True when the action ran to its end.
    template <class Action>
    bool Guard(const std::string& command, Action&& action) noexcept {
        try {
            std::forward<Action>(action)();
            return true;
        } catch (const std::exception& e) {
            Report(command, e.what());
        } catch (...) {
            Report(command, "Unknown error");
        }
        return false;
    }

    const ReportSettings& Settings() const { return settings_; }

  private:
    std::string ComposeReport(const std::string& command, const std::string& errorText) const;
    void Save(const std::string& report) noexcept;
    void HandleChoices(const std::string& report, const std::string& errorText);

    ErrorBox& box_;
    DocumentOpener& opener_;
    AppControl& app_;
    ReportSettings settings_;
};

// "mailto:" URL addressed to `address`, with the report as its body. Every character of the
// subject and body that is not unreserved is percent-encoded, so nothing in an error text (an
// "&cc=", a line end) can add recipients or header fields of its own.
std::string BugReportMailto(const std::string& address, const std::string& report);

}  // namespace tessaro
