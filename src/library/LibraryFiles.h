// Creating and deleting model files and brand folders.
#pragma once
