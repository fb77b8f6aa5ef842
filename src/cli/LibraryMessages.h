// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace penumbrix {

// Messages of Qt and of the libraries beneath it (warnings, debug output) never reach
// penumbrix-cli's user unasked: the handler drops them unless a LibraryMessages lives, which
// then receives them.
//
// installLibraryMessageHandler is called once, in main, before the decoders' set-up, which
// keeps what a decode raises for the decoder and passes the rest on to this handler.
void installLibraryMessageHandler();

// The handler: `message` goes to the LibraryMessages that lives, if any, as one line ("the
// category: " before it unless that is Qt's default). From any thread.
void libraryMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message);

// While it lives, library messages go to `show` (called under a lock, from whichever thread
// raised the message). One at a time.
class LibraryMessages {
  public:
    explicit LibraryMessages(std::function<void(const QString&)> show);
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;
};

}  // namespace penumbrix
