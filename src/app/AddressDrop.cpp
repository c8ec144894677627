/*
 * Answers a widget's drag and drop events from an event filter when their data yields service
 * addresses, and leaves other events to the widget.
 */
#include "app/AddressDrop.h"

#include "cli/AddressText.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

AddressDrop::AddressDrop(QWidget &target, ServiceAddresses hosts, std::function<void(const QStringList &)> dropped)
    : QObject(&target)
    , m_hosts(std::move(hosts))
    , m_dropped(std::move(dropped))
{
    target.setAcceptDrops(true);
    target.installEventFilter(this);
}

AddressDrop::~AddressDrop() = default;

bool AddressDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent is a QDragMoveEvent.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!drag->mimeData() || ServiceAddressesIn(m_hosts, *drag->mimeData()).isEmpty())
            break;
        // Qt sends a Drop only where the drag before it was accepted; returning true keeps the
        // event from the widget's own handlers.
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The drag steps store nothing, so the data is read again here; missing data counts as no
        // addresses.
        const QStringList addresses = drop->mimeData() ? ServiceAddressesIn(m_hosts, *drop->mimeData()) : QStringList();
        if (addresses.isEmpty())
            break;
        drop->acceptProposedAction();
        m_dropped(addresses);
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
