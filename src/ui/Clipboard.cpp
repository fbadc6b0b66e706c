#include "ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tessaro {
namespace {

class QtClipboard final : public Clipboard {
  public:
    void Put(std::unique_ptr<QMimeData> data) override {
        // The clipboard takes the data over.
        QGuiApplication::clipboard()->setMimeData(data.release());
    }
};

}  // namespace

Clipboard& SystemClipboard() {
    static QtClipboard clipboard;
    return clipboard;
}

}  // namespace tessaro
