#pragma once
// The modal window "Calibration record - pH": reads the pH record from the meter when it opens
// (a meter with a pH record online), shows the held record with its calibration points, and
// saves, opens and prints it.
#include "calrecords/frmCalProtocolBase.h"

#include <array>

class frmCalProtocolPH : public frmCalProtocolBase {
    Q_OBJECT
public:
    frmCalProtocolPH(MainHost& host, const WindowServices& services,
                     const CalRecordServices& records, QWidget* owner);

protected:
    int CaptionId() const override { return 1220; }
    QSize DesignSizeTwips() const override { return {6375, 6810}; }
    bool MeterHasRecord() const override;
    void TagOwnControls() override;
    void ClearOwnLabels() override;
    void ShowOwnLabels(const CalRecordDisplay& display) override;
    QList<QPushButton*> TabOrder() const override;

private:
    void BuildSettings();
    void BuildPoints();

    QLabel* lblCalMode;
    QLabel* lblCalModeValue;
    QLabel* lblSlope;
    QLabel* lblSlopeValue;
    QLabel* lblAsy;
    QLabel* lblAsyValue;
    QLabel* lblSensQual;
    QLabel* lblSensQualValue;
    // Per point row: number, pH, voltage, temperature (lblBufNo1, lblBufPH1, lblBufVolt1, ...).
    std::array<std::array<QLabel*, 4>, 3> m_points;
};
