#include "ui/ErrorReporter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <sstream>

#include "platform/DocumentOpener.h"
#include "ui/BugReportFile.h"

namespace tessaro {
namespace {

// Error texts separate their lines by CR, LF or both; in the report each line is indented, so
// no line of an error text can pass for the start of the next report.
void AppendIndented(std::ostringstream& out, const std::string& text) {
    std::string line;
    auto flush = [&] {
        out << "  " << line << '\n';
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            flush();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty() || text.empty()) flush();
}

}  // namespace

ErrorReporter::ErrorReporter(ErrorBox& box, DocumentOpener& opener, AppControl& app,
                             ReportSettings settings)
    : box_(box), opener_(opener), app_(app), settings_(std::move(settings)) {}

std::string ErrorReporter::ComposeReport(const std::string& command,
                                         const std::string& errorText) const {
    std::ostringstream out;
    out << kBugReportMarker << '\n';
    out << "date/time : " << QDateTime::currentDateTime().toString(Qt::ISODate).toStdString()
        << '\n';
    out << "version   : " << settings_.version << '\n';
    out << "command   : " << command << '\n';
    out << "error     :\n";
    AppendIndented(out, errorText);
    out << '\n';
    return out.str();
}

void ErrorReporter::Save(const std::string& report) noexcept {
    // A report file that cannot be written must not hide the error itself: the box still shows.
    try {
        AppendBugReport(settings_.reportFile, report, kMaxReportFileBytes);
    } catch (...) {
    }
}

void ErrorReporter::HandleChoices(const std::string& report, const std::string& errorText) {
    const QString message = QString::fromUtf8(kMessage);
    const QString error = QString::fromStdString(errorText);
    for (;;) {
        switch (box_.Ask(message, error)) {
            case ErrorChoice::SendReport:
                opener_.Open(BugReportMailto(settings_.supportMail, report));
                break;
            case ErrorChoice::ShowReport:
                box_.ShowReport(QString::fromStdString(report));
                break;
            case ErrorChoice::Continue:
                return;
            case ErrorChoice::Restart:
                app_.Restart();
                app_.Quit();
                return;
            case ErrorChoice::Close:
                app_.Quit();
                return;
        }
    }
}

void ErrorReporter::Report(const std::string& command, const std::string& errorText) noexcept {
    try {
        const std::string report = ComposeReport(command, errorText);
        Save(report);
        HandleChoices(report, errorText);
    } catch (...) {
        // Out of memory or a failing box while reporting: nothing sensible is left to show, and
        // the program goes on as after "continue application".
    }
}

std::string BugReportMailto(const std::string& address, const std::string& report) {
    // RFC 6068: line ends in a mail body are CR LF.
    QString body;
    for (QChar c : QString::fromStdString(report)) {
        if (c == QLatin1Char('\n')) {
            body += QStringLiteral("\r\n");
        } else if (c != QLatin1Char('\r')) {
            body += c;
        }
    }
    const QByteArray url =
        "mailto:" + QUrl::toPercentEncoding(QString::fromStdString(address), "@") +
        "?subject=" + QUrl::toPercentEncoding(QStringLiteral("Tessaro bug report")) +
        "&body=" + QUrl::toPercentEncoding(body);
    return url.toStdString();
}

}  // namespace tessaro
