#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream(stderr) << "zelk_server: not yet serving\n";
  return 1;
}
