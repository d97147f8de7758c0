/*
 * Builds the labels and pictures that the record windows and the lot editor share. NewValueLabel
 * builds on NewCaptionLabel, so every value label is also plain text. LoadRecordPictures fills the
 * banner and logo labels once, while a window loads. PlaceLogo must run after the window has its
 * final width, because it reads window.width() for both the banner and the logo.
 */
#include "calrecords/RecordWindowParts.h"

#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/ToolbarIcons.h"
#include "base/ui/Twips.h"

#include <QLabel>

QLabel* NewCaptionLabel(QWidget* parent, const char* name) {
    auto* label = NewControl<QLabel>(parent, name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* NewValueLabel(QWidget* parent, const char* name, const QString& longest) {
    auto* label = NewCaptionLabel(parent, name);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setContentsMargins(Twips::toPixelsX(30), 0, Twips::toPixelsX(30), 0);
    const QMargins m = label->contentsMargins();
    // Width is the advance of longest, plus the left and right margins (30 twips each), plus both
    // frame edges, plus 30 twips to spare. For TypedTextSample(15), the advance is that of 17 'n'
    // characters.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(longest) + m.left() + m.right() +
                           2 * label->frameWidth() + Twips::toPixelsX(30));
    label->setMinimumHeight(label->fontMetrics().height() + Twips::toPixelsY(90));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

// For 15 characters the sample is 17 'n' characters.
QString TypedTextSample(int characters) {
    // Lower-case letters of average width, with room for the capitals of a name.
    return QString(characters + 2, QLatin1Char('n'));
}

bool LoadRecordPictures(QWidget& window, QLabel& imgHead, QLabel& imgLogo, IMessageBox& box,
                        const CIni& ini, const QString& programFolder) {
    if (!LoadMainIcon(window, box, programFolder))
        return false;
    const QPixmap banner = ImageListPicture(QStringLiteral("Head"));
    imgHead.setPixmap(banner);
    // The banner is wider than any window: the window's width is the frames', and the banner
    // shows as much of itself as fits.
    imgHead.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    imgHead.setFixedHeight(banner.height());

    // Invalid ends the load with false, and None leaves the logo hidden. The final return false is
    // reached only for a value outside these three.
    switch (LoadLogo(imgLogo, box, ini, programFolder)) {
    case LogoLoad::None:
        return true;
    case LogoLoad::Invalid:
        return false;
    case LogoLoad::Loaded:
        imgLogo.show();
        return true;
    }
    return false;
}

void PlaceLogo(const QWidget& window, QLabel& imgHead, QLabel& imgLogo) {
    imgHead.setFixedWidth(window.width());
    // qMax keeps x at 0 when the logo is wider than the window. In a window 400 px wide, a 120 px
    // logo goes to x 280 and a 450 px logo goes to 0.
    imgLogo.move(qMax(0, window.width() - imgLogo.width()), 0);
}
