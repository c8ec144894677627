#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

#include "service/ServiceAddresses.h"

class QWidget;

// Takes what is dragged onto a widget when it holds addresses of the
// service's: links (text/uri-list) or text with links in it (text/plain),
// as browsers and chat windows drag them. Every address in a drop is handed
// on at once, in order; a drag without any is left to the widget.
class AddressDrop final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressDrop)

public:
    // Makes target accept drops; the filter lives as long as target.
    AddressDrop(QWidget &target, ServiceAddresses hosts, std::function<void(const QStringList &)> dropped);
    ~AddressDrop() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ServiceAddresses m_hosts;
    std::function<void(const QStringList &)> m_dropped;
};
