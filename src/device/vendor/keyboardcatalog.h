#pragma once

#include "platform/systemkeyboards.h"

#include <QList>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QStringList>

// Which of the system's keyboards are AI keyboards: the maker's models, known by vendor and
// product id from "keyboards.json" (shipped with the program), and every other keyboard that has
// itself sent the AI key once, remembered by its identity. A key bitmap proves nothing:
// ordinary keyboards declare F13-F24 too. A mouse's or a receiver's keyboard interface, a
// laptop's own keyboard (whose mic-mute key may send F20) and a keyboard with nothing to
// identify it are never AI keyboards by a press; only the maker's list can name them.
// Safe to use from any thread: the device library asks from its own.
class KeyboardCatalog
{
public:
    enum class Verdict {
        MakerModel, // listed in keyboards.json
        SentTheAiKey, // remembered: it sent the AI key before
        NotYetSeen, // an ordinary keyboard that has not sent the AI key
        Pointer, // a mouse's keyboard interface
        Receiver, // a receiver's own interface
        BuiltIn, // a laptop's own keyboard or the machine's buttons
        NoIdentity, // nothing tells it from another keyboard of its model
    };

    struct Model
    {
        QString vendor; // four lower-case hex digits
        QString product; // four lower-case hex digits, or "*" for every product
        QString name;
    };

    // The process's catalog; it reads the shipped file on first use.
    static KeyboardCatalog& instance();
    // "keyboards.json" among the installed data (core/installlayout.h).
    static QString shippedFile();

    // Reads the maker's models from file: {"keyboards": [{"vendor", "product", "name"}]}.
    // Entries that do not fit are skipped with a warning; an unreadable file leaves no models.
    // Returns the number of models read.
    int load(const QString& file);
    QList<Model> models() const;
    QString loadedFile() const;

    Verdict judge(const SystemKeyboards::Keyboard& keyboard) const;
    static bool isAiKeyboard(Verdict verdict);
    // Why, in a few words, for the log and the diagnosis.
    static QString explain(Verdict verdict);

    // Remembers a keyboard that sent the AI key; only one judged NotYetSeen is taken. True
    // when it was new.
    bool remember(const SystemKeyboards::Keyboard& keyboard);
    // The remembered keyboards, as stored in the configuration ("vvvv:pppp:identity").
    QStringList remembered() const;
    void setRemembered(const QStringList& keys);
    static QString rememberKey(const SystemKeyboards::Keyboard& keyboard);

private:
    KeyboardCatalog() = default;
    bool isMakerModel(const SystemKeyboards::Keyboard& keyboard) const;

    mutable QReadWriteLock lock;
    QList<Model> makerModels;
    QString file;
    QSet<QString> seen;
};
