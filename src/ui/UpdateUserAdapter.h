#pragma once

#include <optional>
#include <string>

#include "update/UpdateCheck.h"

class QLabel;
class QWidget;

namespace tessaro {

class Dialogs;
class DocumentOpener;

// The update check's questions and messages as message boxes owned by `owner`, its progress line
// in `statusText`. The owner, dialogs, opener and label must outlive the adapter.
class UpdateUserAdapter final : public UpdateUser {
  public:
    UpdateUserAdapter(QWidget& owner, Dialogs& dialogs, DocumentOpener& opener, QLabel& statusText);

    void Inform(const std::string& text) override;
    bool Ask(const std::string& text) override;
    std::optional<std::string> ChooseArchiveFile(const ArchiveSaveRequest& request) override;
    bool OpenArchive(const std::string& path) override;
    void ShowStatus(const std::string& text) override;
    std::string DecimalSeparator() const override;

  private:
    QWidget& owner_;
    Dialogs& dialogs_;
    DocumentOpener& opener_;
    QLabel& statusText_;
};

}  // namespace tessaro
