#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

// Two starts of the program for one user: the second finds the first, asks
// it to come to the front, and ends.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    // A key of this run's own, so that the program of the person running
    // the tests is never asked to come to the front.
    QString m_key = u"Wavecrate.test."_s + QUuid::createUuid().toString(QUuid::Id128);

private slots:
    void aSecondStartActivatesTheFirst()
    {
        SingleInstance first(m_key);
        QVERIFY(!first.activateRunning());
        QVERIFY(first.listen());
        QSignalSpy activated(&first, &SingleInstance::activationRequested);

        SingleInstance second(m_key);
        QVERIFY(second.activateRunning());
        QTRY_COMPARE(activated.size(), 1);

        SingleInstance third(m_key);
        QVERIFY(third.activateRunning());
        QTRY_COMPARE(activated.size(), 2);
    }

    void theKeyIsFreeAgainOnceTheFirstEnds()
    {
        {
            SingleInstance ended(m_key);
            QVERIFY(ended.listen());
        }
        SingleInstance next(m_key);
        QVERIFY(!next.activateRunning());
        QVERIFY(next.listen());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
