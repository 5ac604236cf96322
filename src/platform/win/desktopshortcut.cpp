#include "platform/desktopshortcut.h"

namespace {

// Windows delivers the AI key as raw keyboard input: no desktop shortcut is needed.
class NoDesktopShortcut : public DesktopShortcut
{
public:
    using DesktopShortcut::DesktopShortcut;

    bool start(const QString& description) override
    {
        Q_UNUSED(description)
        return false;
    }
    State state() const override { return State::Unavailable; }
    QString trigger() const override { return {}; }
};

} // namespace

DesktopShortcut* DesktopShortcut::create(QObject* parent)
{
    return new NoDesktopShortcut(parent);
}

bool DesktopShortcut::isWantedHere()
{
    return false;
}

void DesktopShortcut::registerApplication(const QString& appId)
{
    Q_UNUSED(appId)
}
