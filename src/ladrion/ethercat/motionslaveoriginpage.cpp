/*
 * Lets the user pick a homing method and two speeds for a slave and shows a picture for the method
 * chosen. OnInitDialog loads the slave's three values into members, pushes them to the controls
 * and caches one picture per list entry. From then on the combo box position is the shared key: it
 * selects the picture in ShowPicture and the method in Store. The slave itself is written only in
 * Store, after the fields validate.
 */
#include "ladrion/ethercat/motionslaveoriginpage.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CMotionSlaveOriginPage::CMotionSlaveOriginPage(tagMotionSlave& slave, CESICfgData* description)
    : CMotionSlavePage(Text("3981002"), slave, description) {}

void CMotionSlaveOriginPage::OnInitDialog() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Text("3981089"), this), 0, 0);
    grid->addWidget(m_pMethod = WithControlId(new QComboBox(this), IDC_METHOD), 0, 1);
    grid->addWidget(new QLabel(Text("3981090"), this), 1, 0);
    grid->addWidget(m_pSpeed1 = WithControlId(new QLineEdit(this), IDC_SPEED1), 1, 1);
    grid->addWidget(new QLabel(Text("3981091"), this), 2, 0);
    grid->addWidget(m_pSpeed2 = WithControlId(new QLineEdit(this), IDC_SPEED2), 2, 1);
    grid->addWidget(m_pPicture = WithControlId(new QLabel(this), IDC_PICTURE), 3, 0, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    const bool drive = m_slave.GetSlaveType() == 0;
    if (drive) {
        for (size_t i = 0; i < kMethods.size(); ++i)
            m_pMethod->addItem(Text(QByteArray::number(3981080 + int(i)).constData()));
        // A stored method that is not in kMethods leaves position 0, so the list then shows method
        // 1.
        m_nPosition = 0;
        for (size_t i = 0; i < kMethods.size(); ++i)
            if (kMethods[i] == qint16(m_slave.wValues[0]))
                m_nPosition = int(i);
    } else {
        m_pMethod->addItem(u"35"_qs);
        m_nPosition = 0;
    }
    m_nSpeed1 = m_slave.wValues[1];
    m_nSpeed2 = m_slave.wValues[2];
    UpdateData(false);
    // The pictures come from the project's model library; a library without them shows none.
    const QString library = theApp.GetHardwareFilePath();
    // A slave that is not a drive has one entry, method 35, whose picture is the last of the nine:
    // 1016 + 9 - 1 = 1024.
    const int first = drive ? kFirstPicture : kFirstPicture + int(kMethods.size()) - 1;
    const int count = drive ? int(kMethods.size()) : 1;
    IDobrinCreater creater;
    for (int i = 0; i < count; ++i) {
        QPixmap picture;
        QByteArray bytes;
        if (creater.GetModelPicture(library, first + i, bytes))
            picture.loadFromData(bytes, "PNG");
        // A picture that could not be read is appended empty, so that list positions and picture
        // positions stay aligned.
        m_pictures.append(picture);
    }
    // Called by hand because the signal is connected only afterwards and the first selection would
    // otherwise show nothing.
    ShowPicture(m_pMethod->currentIndex());
    connect(m_pMethod, &QComboBox::currentIndexChanged, this, &CMotionSlaveOriginPage::ShowPicture);
}

void CMotionSlaveOriginPage::ShowPicture(int position) {
    m_pPicture->setPixmap(position >= 0 && position < m_pictures.size() ? m_pictures[position] : QPixmap());
}

QPixmap CMotionSlaveOriginPage::GetShownPicture() const {
    return m_pPicture ? m_pPicture->pixmap() : QPixmap();
}

bool CMotionSlaveOriginPage::DoDataExchange(bool save) {
    // Before OnInitDialog has built the controls there is nothing to exchange, which counts as
    // success.
    if (!m_pMethod)
        return true;
    CDataExchange dx(save);
    dx.ComboIndex(m_pMethod, m_nPosition)
        .Number(m_pSpeed1, m_nSpeed1, quint16(1), quint16(2000))
        .Number(m_pSpeed2, m_nSpeed2, quint16(1), quint16(60));
    return dx.Ok();
}

void CMotionSlaveOriginPage::Store() {
    if (!UpdateData(true)) {
        m_bError = true;
        return;
    }
    if (m_slave.GetSlaveType() != 0)
        m_slave.wValues[0] = 35;
    else
        m_slave.wValues[0] =
            quint16(m_nPosition >= 1 && m_nPosition <= 8 ? kMethods[size_t(m_nPosition)] : 1);
    m_slave.wValues[1] = m_nSpeed1;
    m_slave.wValues[2] = m_nSpeed2;
}
