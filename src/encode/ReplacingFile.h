// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace penumbrix {

// A file written whole or not at all: the bytes go to a new file in the target's folder, which
// has no name (O_TMPFILE) until every byte is on the disk and then takes the target's, replacing
// it. Until then, and after any failure, the target is as it was, and a failed, abandoned or
// killed write leaves nothing behind. Where the file system has no unnamed files, the new file
// has a hidden name, ".penumbrix-MACHINE-PID-XXXXXX", which the first ReplacingFile opened in
// that folder by a later process removes once its writer has died. The target is
// named by its bytes (util/NativePath.h), so any name the file system holds can be written.
// As with QSaveFile, which cannot take such names: an existing target keeps its permissions,
// one that is not writable or is a folder is refused, and a link is followed to the file it
// names, which is the one replaced.
class ReplacingFile {
  public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the new file. False when it cannot be made (errno tells why).
    bool open();
    // Where the bytes go, between open() and commit().
    QIODevice& device() { return m_file; }
    // Puts the new file in the target's place once every byte written is on the disk; false,
    // with the target untouched and the new file gone, when any of that fails. The same as
    // finish(), syncData() and publish() in turn.
    bool commit();

    // The three stages of commit(), for callers that spread them over threads. Each returns
    // false, with the new file gone, when it fails; a stage after a failed one fails too.
    // finish: every byte written has reached the file.
    bool finish();
    // startWriteBack: a finished file's bytes begin their way to the disk, so that a sync
    // made later finds them there. Only a hint: failing costs nothing but that overlap.
    void startWriteBack();
    // syncData: the new file's bytes are on the disk (the slow part).
    bool syncData();
    // publish: the new file takes the target's name.
    bool publish();

    // Removes the new file of every ReplacingFile not yet published, in any thread, and makes
    // every later open() fail: for a program that ends in the middle of writing.
    static void abandonAll();
    // Lets open() succeed again after abandonAll(), for a program that goes on after all.
    static void resumeAfterAbandon();

    // Whether new files start without a name where the file system allows (the default); the
    // tests of the named way turn it off.
    static void useUnnamedFiles(bool use);

  private:
    // Gives the finished unnamed file a name: the target's when it is free (then published is
    // set), else a hidden one to be renamed over it.
    bool nameUnnamed();
    void discard();
    void forget();  // no longer in flight

    // The bytes on their way to the new file, gathered into large writes, straight to its
    // descriptor: a file device would ask the file system for its size and position on the way.
    class Writer : public QIODevice {
      public:
        void start(int fd);
        // Writes what is gathered; false when any write failed (a full disk, a size limit).
        bool flushAll();
        bool isSequential() const override { return true; }

      protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override;

      private:
        bool writeOut(const char* data, qint64 size);

        int m_fd = -1;
        QByteArray m_gathered;
        bool m_failed = false;
    };

    QByteArray m_target;     // after links once open; empty when the path names no file
    QByteArray m_temporary;  // the new file's name while it has one; empty while it has none
    bool m_published = false;
    int m_fd = -1;
    Writer m_file;
};

}  // namespace penumbrix
