#pragma once
// The two cell pictures of the cam grids: a plus sign to add or insert, a cross to delete.

#include <QPixmap>

QPixmap CamInsertPicture();
QPixmap CamDeletePicture();
