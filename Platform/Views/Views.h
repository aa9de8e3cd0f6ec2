// The declarative drawing layer: views as values, laid out and rendered to images.
#pragma once
