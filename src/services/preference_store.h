#pragma once

#include <QSettings>

// The per-user key-value preference store (QSettings in the user's XDG config folder).
namespace PreferenceStore {

void open();
bool isOpen();
// Opens on first use, so a test or tool that skipped start-up still gets the same store.
QSettings &settings();

// Writes what changed to disk now (QSettings replaces the file whole, so a failed write leaves the
// earlier file as it was; the change stays in memory and goes with the next save). Empty when
// saved, else the teacher's words: "The disk is full: {folder}", the words for a file too large,
// or "Settings could not be saved: {reason}".
QString save();
// The same for a store of its own (a test's file).
QString save(QSettings &store);

} // namespace PreferenceStore
