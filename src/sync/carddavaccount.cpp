#include "sync/carddavaccount.h"

#include "record/contact.h"
#include "record/displayformat.h"
#include "storage/sqlitedatabase.h"
#include "sync/carddavsync.h"
#include "sync/davorigin.h"

#include <QHostAddress>
#include <QSettings>
#include <QTime>
#include <qt5keychain/keychain.h>

#include <algorithm>

namespace {

const QString Group = QStringLiteral("carddav/");

} // namespace

CardDavAccount::CardDavAccount(SqliteDatabase *store, QObject *parent)
    : QObject(parent),
      m_store(store)
{
    QSettings settings;
    m_serverUrl = settings.value(Group + QStringLiteral("serverUrl")).toString();
    m_userName = settings.value(Group + QStringLiteral("userName")).toString();
    m_bookUrl = settings.value(Group + QStringLiteral("addressBookUrl")).toString();
    m_bookName = settings.value(Group + QStringLiteral("addressBookName")).toString();

    if (m_store) {
        m_sync = new CardDavSync(m_store, this);
        connect(m_sync, &CardDavSync::progressChanged, this, &CardDavAccount::statusChanged);
        connect(m_sync, &CardDavSync::runningChanged, this, &CardDavAccount::statusChanged);
        connect(m_sync, &CardDavSync::contactsChanged, this, &CardDavAccount::contactsChanged);
        connect(m_sync, &CardDavSync::finished, this, &CardDavAccount::onSyncFinished);
        // Pairs of which the person kept one are forgotten at start, not at
        // once: until then, undoing the removal brings the pair back.
        m_sync->dropSettledConflicts();
        updateConflicts();
    }
    connect(&m_discovery, &DavDiscovery::finished, this,
            [this](const QList<DavAddressBook> &books, const QString &error) {
                m_discovering = false;
                m_found = books;
                emit addressBooksChanged();
                setStatus(error.isEmpty() ? tr("Choose an address book") : error);
            });
    m_interval.setInterval(IntervalMs);
    connect(&m_interval, &QTimer::timeout, this, &CardDavAccount::syncNow);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(DebounceMs);
    // Edits here go up on their own; the server's changes come with the
    // runs at start, every interval and on "Sync now".
    connect(&m_debounce, &QTimer::timeout, this, [this] { run(true); });
    if (isConfigured()) {
        readPassword();
    }
}

CardDavAccount::~CardDavAccount() = default;

QString CardDavAccount::keychainService()
{
    return QStringLiteral("Kiv Contacts CardDAV");
}

QString CardDavAccount::keychainKey() const
{
    return m_userName + QLatin1Char('@') + m_serverUrl;
}

QStringList CardDavAccount::addressBooks() const
{
    QStringList names;
    for (const DavAddressBook &book : m_found) {
        names.append(book.name);
    }
    return names;
}

bool CardDavAccount::isUnencrypted(const QString &serverUrl)
{
    const QUrl url = QUrl::fromUserInput(serverUrl.trimmed());
    const QString host = url.host();
    return url.scheme() == QLatin1String("http") && host != QLatin1String("localhost")
           && !QHostAddress(host).isLoopback();
}

QString CardDavAccount::foundOn() const
{
    return m_found.isEmpty() ? QString() : DavOrigin::text(m_found.first().url);
}

bool CardDavAccount::isBusy() const
{
    return m_discovering || (m_sync && m_sync->isRunning());
}

qreal CardDavAccount::progress() const
{
    return m_sync && m_sync->isRunning() && m_sync->total() > 0
                   ? qreal(m_sync->done()) / m_sync->total()
                   : 0.0;
}

void CardDavAccount::setStatus(const QString &status)
{
    m_status = status;
    emit statusChanged();
}

void CardDavAccount::setPasswordState(bool needed, const QString &note)
{
    if (m_needsPassword == needed && m_passwordNote == note) {
        return;
    }
    m_needsPassword = needed;
    m_passwordNote = note;
    emit passwordStateChanged();
}

void CardDavAccount::discover(const QString &serverUrl, const QString &userName,
                              const QString &password)
{
    QUrl url = QUrl::fromUserInput(serverUrl.trimmed());
    if (!url.isValid()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        setStatus(tr("Enter the server's address, as https://example.org"));
        return;
    }
    // A name and password written into the address (https://name:secret@host/)
    // are the account's: the address kept in the settings carries neither,
    // and the password goes to the secret store as a typed one does.
    m_userName = userName.trimmed().isEmpty() ? url.userName() : userName.trimmed();
    m_password = password.isEmpty() ? url.password() : password;
    url.setUserInfo(QString());
    m_serverUrl = url.toString();
    m_discovering = true;
    m_found.clear();
    emit addressBooksChanged();
    setStatus(tr("Looking for address books…"));
    m_discovery.start(url, m_userName, m_password);
}

void CardDavAccount::chooseAddressBook(int index)
{
    if (index < 0 || index >= m_found.size()) {
        return;
    }
    m_bookUrl = m_found.at(index).url.toString();
    m_bookName = m_found.at(index).name;
    QSettings settings;
    settings.setValue(Group + QStringLiteral("serverUrl"), m_serverUrl);
    settings.setValue(Group + QStringLiteral("userName"), m_userName);
    settings.setValue(Group + QStringLiteral("addressBookUrl"), m_bookUrl);
    settings.setValue(Group + QStringLiteral("addressBookName"), m_bookName);
    emit accountChanged();
    storePassword();
    syncNow();
}

void CardDavAccount::setPassword(const QString &password)
{
    m_password = password;
    setPasswordState(false, m_passwordNote);
    storePassword();
    syncNow();
}

// The password of the saved account from the secret store; when there is
// none, or no store, the form asks for it.
void CardDavAccount::readPassword()
{
    // Jobs have no parent: the secret store's answer may come after the
    // account is gone, and must then find its job still there.
    auto *job = new QKeychain::ReadPasswordJob(keychainService());
    job->setKey(keychainKey());
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        if (job->error() == QKeychain::NoError) {
            m_password = job->textData();
            setPasswordState(false, QString());
            syncNow();
        } else if (job->error() == QKeychain::EntryNotFound) {
            setPasswordState(true, tr("Enter the password of the account"));
        } else {
            setPasswordState(true, tr("No secret store is available (%1): enter the password; "
                                      "it is kept only until the program ends")
                                           .arg(job->errorString()));
        }
    });
    job->start();
}

void CardDavAccount::storePassword()
{
    auto *job = new QKeychain::WritePasswordJob(keychainService());
    job->setKey(keychainKey());
    job->setTextData(m_password);
    ++m_storing;
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        --m_storing;
        if (job->error() != QKeychain::NoError) {
            setPasswordState(false, tr("No secret store is available (%1): the password is kept "
                                       "only until the program ends")
                                            .arg(job->errorString()));
        }
    });
    job->start();
}

void CardDavAccount::syncNow()
{
    run(false);
}

void CardDavAccount::run(bool pushOnly)
{
    m_debounce.stop();
    if (!isConfigured() || m_needsPassword) {
        return;
    }
    if (!m_sync) {
        setStatus(tr("Sync needs the address book file, which cannot be opened"));
        return;
    }
    if (m_sync->isRunning()) {
        m_runAgain = true;
        return;
    }
    m_sync->setAccount(QUrl(m_bookUrl), m_userName, m_password);
    setStatus(tr("Syncing…"));
    if (pushOnly) {
        m_sync->push();
    } else {
        m_interval.start();
        m_sync->start();
    }
}

void CardDavAccount::syncWithPassword(const QString &password)
{
    if (!password.isEmpty() && (password != m_password || m_needsPassword)) {
        m_password = password;
        setPasswordState(false, m_passwordNote);
        storePassword();
    }
    syncNow();
}

void CardDavAccount::localChanged()
{
    // The lists announce a removal before the store has it.
    QTimer::singleShot(0, this, &CardDavAccount::updateConflicts);
    if (isConfigured()) {
        m_debounce.start();
    }
}

// True when the pairs changed (and that was signalled).
bool CardDavAccount::updateConflicts()
{
    const QList<QPair<qint64, qint64>> pairs =
            m_sync ? m_sync->conflicts() : QList<QPair<qint64, qint64>>();
    if (pairs == m_conflicts) {
        return false;
    }
    m_conflicts = pairs;
    m_conflictIds.clear();
    for (const auto &pair : pairs) {
        m_conflictIds << QString::number(pair.first) << QString::number(pair.second);
    }
    emit conflictsChanged();
    return true;
}

QString CardDavAccount::conflictPartner(const QString &contactId) const
{
    const qint64 id = contactId.toLongLong();
    for (const auto &pair : m_conflicts) {
        if (pair.first == id || pair.second == id) {
            return QString::number(pair.first == id ? pair.second : pair.first);
        }
    }
    return QString();
}

bool CardDavAccount::isConflictCopy(const QString &contactId) const
{
    const qint64 id = contactId.toLongLong();
    return std::any_of(m_conflicts.cbegin(), m_conflicts.cend(),
                       [id](const QPair<qint64, qint64> &pair) { return pair.first == id; });
}

QString CardDavAccount::conflictNote() const
{
    if (m_conflictsToTell == 0) {
        return QString();
    }
    return m_conflictsToTell == 1
                   ? tr("1 contact was changed here and on the server: both versions are kept")
                   : tr("%n contacts were changed here and on the server: both versions are kept",
                        nullptr, m_conflictsToTell);
}

void CardDavAccount::acknowledgeConflicts()
{
    if (m_conflictsToTell == 0) {
        return;
    }
    m_conflictsToTell = 0;
    emit conflictsChanged();
}

QVariantList CardDavAccount::takeStoredContacts()
{
    QVariantList records;
    if (!m_sync) {
        return records;
    }
    const QList<Contact *> taken = m_sync->takeStoredContacts();
    for (Contact *contact : taken) {
        contact->setParent(this);
        contact->deleteLater();
        records.append(QVariant::fromValue(contact));
    }
    return records;
}

QStringList CardDavAccount::takeRemovedIds()
{
    return m_sync ? m_sync->takeRemovedIds() : QStringList();
}

void CardDavAccount::onSyncFinished(const QString &error)
{
    const QString time = DisplayFormat::time(QTime::currentTime());
    m_lastError = error;
    setStatus(error.isEmpty() ? tr("Synced at %1").arg(time)
                              : tr("Sync failed at %1: %2").arg(time, error));
    const int kept = m_sync->conflictsKept();
    m_conflictsToTell += kept;
    if (!updateConflicts() && kept > 0) {
        emit conflictsChanged();
    }
    emit syncFinished(error);
    if (m_runAgain) {
        m_runAgain = false;
        syncNow();
    }
}
