#pragma once

#include <QString>
#include <QStringList>

// What "lumora --diagnose" prints: every keyboard the system lists, with its ids, bus,
// identity and whether it is an AI keyboard and why, for a bug report. It reads the system and
// the stored settings only; it needs no display and no running Lumora, and changes nothing.
// Serial numbers and Bluetooth addresses are shortened, as in the log.
class KeyboardReport
{
public:
    // remembered: the keyboards stored for having sent the AI key ("AiKeyboards").
    static QString text(const QStringList& remembered);
    // The "AiKeyboards" of the user's configuration file, read without writing anything.
    static QStringList storedAiKeyboards(const QString& configPath);
};
