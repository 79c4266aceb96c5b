#pragma once

#include <string>
#include <vector>

// The command img and its commands on image archives; each returns the exit status.
int runImgList(const std::vector<std::string>& archives, bool json);
int runImgExtract(const std::string& outputDirectory, const std::string& archive,
                  const std::vector<std::string>& names);
int runImgBuild(unsigned version, const std::string& output, const std::vector<std::string>& files);
int runImgAdd(const std::string& archive, const std::vector<std::string>& files);
int runImgRemove(const std::string& archive, const std::vector<std::string>& names);
