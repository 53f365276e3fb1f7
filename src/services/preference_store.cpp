#include "services/preference_store.h"

#include <memory>

namespace {
std::unique_ptr<QSettings> &store()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}
} // namespace

namespace PreferenceStore {

void open()
{
    if (!store()) {
        store() = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                              QStringLiteral("Orvanta"), QStringLiteral("orvanta-teacher"));
    }
}

bool isOpen()
{
    return store() != nullptr;
}

QSettings &settings()
{
    open();
    return *store();
}

} // namespace PreferenceStore
