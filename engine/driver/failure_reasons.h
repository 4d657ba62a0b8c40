#pragma once
// The one-line reasons a row keeps beside its state: what the user reads in the row's tip, in the
// status bar and on wavory-convert's line when a row did not end "done!". Each names what was
// wrong in the user's terms (the file, the decoder's message, the encoder), never a status code
// alone.

#include "platform/types/basic_types.h"

#include <QLoggingCategory>
#include <QString>

// Every row's end with its reason, for debugging: QT_LOGGING_RULES="wavory.rows.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcRows)

// [any thread] Why the decode of a source failed, from the status of the graph's build or of its
// abort event; wavPath is the WAV file that was being written.
QString DecodeFailureReason(HRESULT status, const QString& wavPath);

// [any thread] A source whose decode gave less audio than it states: "only 9.5 of 10.0 s could be
// decoded". Empty when decodedMs falls short of statedMs by no more than about 1 % (headers a few
// frames off are common and harmless), or when statedMs is unknown (negative).
QString ShortDecodeReason(long long decodedMs, long long statedMs);

// [any thread] A reason that names the files kept for the user to salvage: "<reason>; kept:
// song.wav, song.mp3" (file names only; they lie in the row's output folder). reason alone when
// there are none.
QString WithFilesKept(const QString& reason, const QStringList& files);

// [any thread] Why a row with an output that is there was skipped: "already converted: NAME", the
// output's path as the user sees it.
QString AlreadyConvertedReason(const QString& outputPath);
