#pragma once

#include <QIcon>

// The two images of the navigation tree, drawn in code: a templet (a stack of form
// sheets) and a product (one filled-in sheet).
QIcon TempletImage();
QIcon ProductImage();
