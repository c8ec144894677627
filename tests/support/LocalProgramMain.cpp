// The program itself aimed at the hand-run local catalogue
// (LocalCatalogueMain.cpp): all three hosts are its port on 127.0.0.1, and
// the channels trust the CA it saves.

#include "app/Program.h"
#include "service/ServiceAddresses.h"

#include <QString>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    const QString host = u"127.0.0.1:"_s + QString::number(LOCAL_CATALOGUE_PORT);
    return RunProgram(argc, argv, ServiceAddresses::singleHost(host, QStringLiteral(LOCAL_CATALOGUE_CA_FILE)));
}
