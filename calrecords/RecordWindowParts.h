#pragma once
// What the two record windows and the lot editor share on screen: the banner with the maker's
// logo on it, the window icon, and labels that show meter and file texts as they stand.
#include <QString>

class CIni;
class IMessageBox;
class QLabel;
class QWidget;

// A caption label (its text comes from the edition's table).
QLabel* NewCaptionLabel(QWidget* parent, const char* name);
// A value label: sunken, one line, plain text (what a meter or a file says is never read as
// markup), wide enough for `longest`. A longer text is cut at the label's edge and never pushes
// the other labels of the fixed window aside.
QLabel* NewValueLabel(QWidget* parent, const char* name, const QString& longest);
// A typed text of `characters` average characters, for the widths of user and lot texts.
QString TypedTextSample(int characters);

// The window icon "Main.ico", the banner "Head" and, when the maker's logo exists, the logo on
// the banner's right end. The first picture that cannot be loaded shows the error box and
// ends the pictures there (false).
bool LoadRecordPictures(QWidget& window, QLabel& imgHead, QLabel& imgLogo, IMessageBox& box,
                        const CIni& ini, const QString& programFolder);
// Puts the logo at the banner's right end for the window's width.
void PlaceLogo(const QWidget& window, QLabel& imgHead, QLabel& imgLogo);
