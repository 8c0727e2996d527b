// Shows the box a refused second copy shows, with the caption and text given, so that a test can
// compare the two pictures: the boxes hold no text that X tools could read.

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]), QMessageBox::Ok);
    box.exec();
    return 0;
}
