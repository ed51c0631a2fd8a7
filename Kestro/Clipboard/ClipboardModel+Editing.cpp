#include "Kestro/Clipboard/ClipboardModel.h"
#include "Kestro/Platform/Log.h"
#include "Kestro/Platform/Sounds.h"

#include <QDir>

namespace kestro {

namespace {

constexpr double undoOpen = 10; // seconds

} // namespace

void ClipboardModel::beep() { m_ports.sounds.play(QStringLiteral("bell")); }

bool ClipboardModel::togglePin(const ClipEntry& entry)
{
    if (entry.pinned) {
        deleteImages(m_history.unpin(entry.id));
    } else if (!m_history.pin(entry.id)) {
        beep();
        return false;
    }
    scheduleSave();
    return true;
}

void ClipboardModel::remove(const QUuid& id)
{
    const auto before = m_history.entries();
    const QStringList files = m_history.remove(id);
    if (m_history.entries().size() == before.size())
        return;
    beginUndo(QStringLiteral("Entry deleted"), before, files);
    scheduleSave();
}

void ClipboardModel::forgetLast()
{
    const qsizetype newest = m_history.pinnedCount();
    if (newest < m_history.entries().size())
        remove(QUuid(m_history.entries()[newest].id));
}

void ClipboardModel::clear(bool includingPinned)
{
    ++m_generation; // loads and images on their way are for nothing now
    const auto before = m_history.entries();
    if (m_loaded) {
        beginUndo(QStringLiteral("History cleared"), before, m_history.clear(includingPinned));
        scheduleSave();
        if (!includingPinned)
            return;
    }
    m_saveWork.cancel();
    clearStored(includingPinned);
    if (m_isOn && !m_loaded)
        load();
    onQueue([this]() -> MainLoop::Work { return [this] { Q_EMIT storedDataChanged(); }; });
}

// The texts leave the disk at once. The images stay for as long as the clear can be undone.
void ClipboardModel::clearStored(bool includingPinned)
{
    m_io.async([includingPinned, isLoaded = m_loaded, storage = m_storage, &log = m_ports.log] {
        if (includingPinned && isLoaded) {
            QFile::remove(storage.historyPath());
            return;
        }
        if (includingPinned)
            return storage.clear();
        ClipHistory history;
        try {
            history = storage.load();
        } catch (const StorageError&) {
            return;
        }
        try {
            storage.deleteImages(history.clear(false));
            storage.save(history);
        } catch (const StorageError& error) {
            log.write(QStringLiteral("Kestro: couldn't save the clipboard history: ") + error.description());
        }
    });
}

void ClipboardModel::beginUndo(QString text, const QList<ClipEntry>& before, QStringList files)
{
    endUndo();
    QList<QUuid> gone;
    for (const ClipEntry& each : before) {
        if (!m_history.entry(each.id))
            gone.append(each.id);
    }
    if (gone.isEmpty())
        return deleteImages(files);
    m_undo = Undo{ std::move(text), before, gone, std::move(files) };
    m_undoWork = m_ports.loop.after(undoOpen, [this] { endUndo(); });
    Q_EMIT undoChanged();
}

void ClipboardModel::endUndo()
{
    if (!m_undo)
        return;
    const QStringList files = std::exchange(m_undo, std::nullopt)->files;
    m_undoWork.cancel();
    deleteImages(files);
    m_io.async([ids = storedIds(), storage = m_storage] { storage.keepFormats(ids); });
    Q_EMIT undoChanged();
}

void ClipboardModel::undo()
{
    if (!m_undo)
        return;
    const Undo undone = *std::exchange(m_undo, std::nullopt);
    m_undoWork.cancel();
    deleteImages(m_history.restore(undone.before, undone.ids));
    scheduleSave();
    Q_EMIT undoChanged();
}

void ClipboardModel::showDemo()
{
    if (m_isOn || m_demo)
        return;
    m_demo = true;
    m_storage = { QDir::tempPath() + QStringLiteral("/Kestro-clipboard-demo") };
    const Date now = m_ports.loop.now();
    const auto entry = [&](double age, ClipEntry::Kind kind, const char* app, bool pinned = false) {
        return ClipEntry{ QUuid::createUuid(), now + -age, std::move(kind), std::nullopt, QString::fromUtf8(app),
            pinned };
    };
    using Text = ClipEntry::Text;
    m_history = ClipHistory({
        entry(86400, Text{ QStringLiteral("Lumbra GmbH\nLindenstraße 12\n10969 Berlin") }, "Contacts", true),
        entry(60, ClipEntry::Link{ QStringLiteral("https://example.com/docs/getting-started") }, "Firefox"),
        entry(240, Text{ QStringLiteral("git rebase --onto main feature~3 feature") }, "Terminal"),
        entry(900, Text{ QStringLiteral("The meeting moves to Thursday, 10:30.\nSame room.") }, "Mail"),
        entry(3600,
            ClipEntry::Files{ { QStringLiteral("/home/ada/Documents/Invoice 2041.pdf"),
                QStringLiteral("/home/ada/Documents/Timesheet.ods") } },
            "Files"),
        entry(7200, Text{ QStringLiteral("ghp_16C7e42F292c6912E7710c838347Ae178B4a") }, "Firefox"),
        entry(43200, Text{ QStringLiteral("#0A84FF") }, "Inkscape"),
    });
    Q_EMIT historyChanged();
}

} // namespace kestro
